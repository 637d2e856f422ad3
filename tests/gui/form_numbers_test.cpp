// The form's number reading under a decimal-comma locale, and the tenths
// sent for the fuel levels.
#include <climits>
#include <gtest/gtest.h>

#include "comma_locale.h"
#include "form_numbers.h"

namespace {

using FormNumbersInCommaLocale = CommaLocale;

TEST_F(FormNumbersInCommaLocale, PointStaysTheDecimalPoint)
{
    EXPECT_DOUBLE_EQ(form_decimal("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(form_decimal("12,5"), 12.0);
}

TEST(FormTenths, RoundsToTheNearestTenthAndStopsAtTheEndsOfInt)
{
    struct Case {
        double value;
        int tenths;
    } const cases[] = {{123.4, 1234}, {2.3, 23}, {15.0, 150}, {0.04, 0}, {0.05, 1}, {-2.3, -23},
                       {1e20, INT_MAX}, {-1e20, INT_MIN}, {form_decimal("1e999"), INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(form_tenths(c.value), c.tenths) << c.value;
}

// Send writes a field only if its whole text is the number its getter
// reads: whatever the getter would ignore makes it another number.
TEST(FormNumbers, WholeTextMustBeTheNumberTheGetterReads)
{
    struct Case {
        const char* text;
        bool whole_int;
        bool whole_decimal;
    } const cases[] = {
        {"29500", true, true},   {" -3 ", true, true},     {"+7", true, true},      {"12.5", false, true},
        {"12.", false, true},    {".5", false, true},      {"1e2", false, true},    {"-2.5E-1", false, true},
        {"1e", false, false},    {"12,5", false, false},   {"29500 PPG", false, false},
        {"", false, false},      {"  ", false, false},     {"-", false, false},     {".", false, false},
        {"abc", false, false},   {"--5", false, false},    {"5 5", false, false},   {"0x10", false, false},
        {"inf", false, false},   {"nan", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reads_whole_int(c.text), c.whole_int) << '"' << c.text << '"';
        EXPECT_EQ(reads_whole_decimal(c.text), c.whole_decimal) << '"' << c.text << '"';
    }
}

}  // namespace
