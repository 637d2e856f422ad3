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

namespace {

// The operator's text for a fuel-block field against what the unit keeps:
// nothing is rounded or cut behind the operator's back.
TEST(NumberRefusal, WhatTheUnitCannotHoldExactlyIsNamedWithItsStep)
{
    const ReportedNumber reported_value{false, 12};
    const ReportedNumber reported_empty{true, 0};
    const ReportedNumber own_negative{false, -3};
    struct Case {
        SetupField field;
        const char* typed;
        ReportedNumber reported;
        const char* refusal;  // empty: it goes to the unit
    } const cases[] = {
        {SetupField::LKFac, "7700", reported_value, ""},
        {SetupField::LKFac, "7705", reported_value,
         "Left K-Factor (PPG) is kept in steps of 10: 7705 would be stored as 7700."},
        {SetupField::RKFac, " 9 ", reported_value, "Right K-Factor (PPG) is kept in steps of 10: 9 would be stored as 0."},
        {SetupField::fuelFull, "12.3", reported_value, ""},
        {SetupField::fuelFull, "12.30", reported_value, ""},
        {SetupField::fuelFull, "1.23e1", reported_value, ""},
        {SetupField::fuelFull, "12.34", reported_value, "Full Fuel is kept in steps of 0.1: 12.34 would be stored as 12.3."},
        {SetupField::fuelLow, "0.05", reported_value,
         "Low Fuel Warn Level is kept in steps of 0.1: 0.05 would be stored as 0.1."},
        // A field the unit reported without a value may stay empty: it goes
        // out as dashes, which leave the unit's own value.
        {SetupField::fuelLow, "", reported_empty, ""},
        {SetupField::LOff, "  ", reported_empty, ""},
        {SetupField::fuelLow, "", reported_value, "Low Fuel Warn Level holds \"\", which is not a number."},
        {SetupField::ROff, "-3", own_negative, ""},
        {SetupField::ROff, "-3", reported_empty, "Right Offset (Hz) holds \"-3\", which the unit cannot store."},
    };
    for (const Case& c : cases) {
        const wxString refusal = number_refusal(field_info(c.field), c.typed, c.reported);
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, "") << c.typed;
        else
            EXPECT_TRUE(refusal.StartsWith(c.refusal)) << c.typed << ": " << refusal;
    }
}

}  // namespace
