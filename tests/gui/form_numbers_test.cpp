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

}  // namespace
