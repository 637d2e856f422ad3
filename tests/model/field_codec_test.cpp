/*
 * Checks the helpers that turn fixed-width field text into numbers and back, largely through
 * tables of text with the result wanted. A conversion reports whether it succeeded and leaves the
 * caller's variable alone when it refuses, so the tests load that variable beforehand and look at
 * it afterwards. The lexing helpers return the position after what they read, which lets a caller
 * chain them or see that text is left over. The last tests go from numbers to padded fields and to
 * tenths.
 */
#include <climits>
#include <cstdio>

#include <gtest/gtest.h>

#include "field_codec.h"

using namespace field_codec;

namespace {

struct IntCase {
    const char* field;
    bool converts;
    // Compared only when converts is true; the 0 in a refused row is filler.
    int value;
};

TEST(FieldCodec, IntegerFieldIsWholeNumberWithLeadingBlanksAndSign)
{
    const IntCase cases[] = {
        {"12", true, 12},          {" 7", true, 7},       {"-1", true, -1},
        {"+5", true, 5},           {"\t3", true, 3},      {"00150", true, 150},
        {"-001", true, -1},        {"  ", false, 0},      {"", false, 0},
        {"-", false, 0},           {"1 ", false, 0},      {"1a", false, 0},
        {"- 1", false, 0},         {"--", false, 0},      {"0x1", false, 0},
        {"1.0", false, 0},         {"+-1", false, 0},     {"2147483647", true, INT_MAX},
        {"2147483648", false, 0},  {"-2147483648", true, INT_MIN},
        {"99999999999999999999", false, 0},
    };
    for (const IntCase& c : cases) {
        // A start value that no row converts to, so a refused field that still wrote its partial
        // result would show, such as 1 from "1a".
        int value = 12345;
        EXPECT_EQ(to_int(c.field, &value), c.converts) << '"' << c.field << '"';
        EXPECT_EQ(value, c.converts ? c.value : 12345) << '"' << c.field << '"';
    }
}

struct DecimalCase {
    const char* field;
    bool converts;
    double value;
};

TEST(FieldCodec, DecimalFieldTakesPointOnlyAndNothingAfterTheNumber)
{
    const DecimalCase cases[] = {
        {"123.4", true, 123.4}, {" 12500", true, 12500}, {"-12", true, -12},
        {"4.5", true, 4.5},     {".5", true, 0.5},       {"12.", true, 12},
        {"+0.25", true, 0.25},  {"  -0.1", true, -0.1},  {"0123", true, 123},
        {"1e5", false, 0},      {"inf", false, 0},       {"nan", false, 0},
        {"0x1A", false, 0},     {"1,5", false, 0},       {"1.2.3", false, 0},
        {"12 ", false, 0},      {".", false, 0},         {"", false, 0},
        {"  ", false, 0},       {"-", false, 0},         {"16-", false, 0},
    };
    for (const DecimalCase& c : cases) {
        // Exactly representable as a double, so the refused rows can compare it with plain
        // equality.
        double value = 777;
        EXPECT_EQ(to_decimal(c.field, &value), c.converts) << '"' << c.field << '"';
        if (c.converts)
            EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.field << '"';
        else
            EXPECT_EQ(value, 777) << '"' << c.field << '"';
    }
}

TEST(FieldCodec, DecimalIsTheNearestDoubleToTheText)
{
    // The same results as the C library's conversion, to the last bit.
    const char* texts[] = {"123.4", "0.1", "29.92", "12.3", "-0.05", "99999.9", "0.0001"};
    for (const char* text : texts) {
        double value = 0;
        ASSERT_TRUE(to_decimal(text, &value)) << text;
        // Exact equality on purpose: a result one bit off would pass EXPECT_DOUBLE_EQ. strtod
        // follows the process locale, so this comparison needs one with a decimal point.
        EXPECT_EQ(value, std::strtod(text, nullptr)) << text;
    }
}

// The lexing both number grammars share (the form's adds its exponent).
TEST(FieldCodec, LexingStopsAfterWhatItReads)
{
    bool negative = false;
    EXPECT_EQ(skip_blanks_and_sign(" \t-12", &negative), 3u);
    EXPECT_TRUE(negative);
    // The flag is still true from the line before, so the helper has to write false for a plus
    // sign too. It stops after the sign; the blank that follows is left to the caller, which is
    // how "- 1" comes to be refused as a number.
    EXPECT_EQ(skip_blanks_and_sign("+ 1", &negative), 1u);
    EXPECT_FALSE(negative);
    EXPECT_EQ(skip_sign("1e-5", 2, &negative), 3u);
    EXPECT_TRUE(negative);
    EXPECT_EQ(skip_digits("12ab", 0), 2u);
    EXPECT_EQ(skip_digits("ab", 0), 0u);

    size_t digits = 0;
    EXPECT_EQ(skip_point_number("12.50x", 0, &digits), 5u);
    EXPECT_EQ(digits, 4u);
    EXPECT_EQ(skip_point_number(".5", 0, &digits), 2u);
    EXPECT_EQ(digits, 1u);
    // Reading ends before the second point, at 3 of 5 characters. A caller that wants a whole
    // field has to compare the returned position with the field's end.
    EXPECT_EQ(skip_point_number("1.2.3", 0, &digits), 3u);
    // A lone point is stepped over although it is no number; only the digit count of 0 tells the
    // caller so.
    EXPECT_EQ(skip_point_number(".", 0, &digits), 1u);
    EXPECT_EQ(digits, 0u);

    long long magnitude = 0;
    bool capped = true;
    EXPECT_EQ(read_digits("-0042 ", 1, 100, &magnitude, &capped), 5u);
    EXPECT_EQ(magnitude, 42);
    EXPECT_FALSE(capped);
    // The cap limits the value, not the reading: all seven digits are consumed and the magnitude
    // stays at 999, so long input can neither overflow nor leave digits behind.
    EXPECT_EQ(read_digits("1234567", 0, 999, &magnitude, &capped), 7u);
    EXPECT_EQ(magnitude, 999);
    EXPECT_TRUE(capped);

    EXPECT_TRUE(only_blanks_from("12 \t", 2));
    EXPECT_FALSE(only_blanks_from("12 x", 2));
}

TEST(FieldCodec, CodesAreKeptModulo256)
{
    EXPECT_EQ(to_code(45), 45);
    EXPECT_EQ(to_code(-1), 255);
    EXPECT_EQ(to_code(256), 0);
    EXPECT_EQ(to_code(300), 44);
    EXPECT_EQ(to_code(-256), 0);
}

TEST(FieldCodec, TextAtNeverReadsPastTheEnd)
{
    EXPECT_EQ(text_at("abcdef", 2, 3), "cde");
    EXPECT_EQ(text_at("abcdef", 4, 8), "ef");
    EXPECT_EQ(text_at("abcdef", 6, 2), "");
    // A start beyond the end gives empty text, where std::string::substr would throw.
    EXPECT_EQ(text_at("abcdef", 60, 2), "");
    EXPECT_EQ(text_at("", 0, 4), "");
}

TEST(FieldCodec, StoreLeavesTheMemberWhenTheFieldDoesNotConvert)
{
    int number = 42;
    unsigned char code = 9;
    // The field is the two characters from position 2, here "--", which to_int refuses.
    store_int("x,--,", 2, 2, &number);
    store_code("x,  ,", 2, 2, &code);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(code, 9);
    store_int("x,-3,", 2, 2, &number);
    store_code("x,-1,", 2, 2, &code);
    EXPECT_EQ(number, -3);
    EXPECT_EQ(code, 255);
}

TEST(FieldCodec, TemplateNeedsLengthPrefixAndEveryComma)
{
    EXPECT_TRUE(matches_template("~AB=1,2,3", 9, "~AB=", {5, 7}));
    // The commas at 5 and 7 are right here, but the text has 10 characters instead of 9, so length
    // alone refuses it.
    EXPECT_FALSE(matches_template("~AB=1,2,33", 9, "~AB=", {5, 7}));
    EXPECT_FALSE(matches_template("~AB=1,2,", 9, "~AB=", {5, 7}));
    EXPECT_FALSE(matches_template("~AC=1,2,3", 9, "~AB=", {5, 7}));
    EXPECT_FALSE(matches_template("~AB=1;2,3", 9, "~AB=", {5, 7}));
    EXPECT_FALSE(matches_template("~AB=1,2;3", 9, "~AB=", {5, 7}));
}

TEST(FieldCodec, WriteFieldPadsWithZerosWidensAndDashesNegatives)
{
    EXPECT_EQ(write_field(5, 2), "05");
    EXPECT_EQ(write_field(0, 5), "00000");
    EXPECT_EQ(write_field(123, 2), "123");
    EXPECT_EQ(write_field(12, 1), "12");
    // A negative number becomes dashes over the full width, text that to_int refuses, so reading
    // it back leaves the stored number alone.
    EXPECT_EQ(write_field(-1, 2), "--");
    EXPECT_EQ(write_field(-300, 5), "-----");
    // INT_MIN has no positive counterpart in an int, yet it must give its single dash like other
    // negatives.
    EXPECT_EQ(write_field(INT_MIN, 1), "-");
    EXPECT_EQ(write_field(INT_MAX, 4), "2147483647");
}

TEST(FieldCodec, TenthsPrintAsPrintfWouldInTheCLocale)
{
    // -5 must print as "-0.5": integer division by ten gives 0 and loses the sign. The two int
    // limits cover the longest results.
    for (int tenths : {0, 5, 9, 10, 150, 1234, 99999, -1, -5, -15, -99999, INT_MAX, INT_MIN}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.1f", tenths / 10.0);
        EXPECT_EQ(tenths_text(tenths), expected) << tenths;
    }
}

}  // namespace
