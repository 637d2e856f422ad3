#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "comma_locale.h"
#include "field_codec.h"
#include "remcal.h"
#include "unit_lines.h"
#include "unit_setup.h"

namespace {

TEST_F(CommaLocale, UnitValuesUseThePointWhateverTheLocale)
{
    double value = 0;
    EXPECT_TRUE(field_codec::to_decimal("123.4", &value));
    EXPECT_DOUBLE_EQ(value, 123.4);
    EXPECT_FALSE(field_codec::to_decimal("123,4", &value));

    remcal cal;
    ASSERT_TRUE(cal.parse_master(unit_lines::wx(unit_lines::fixed(
        46, "~MASTER,", {7, 15, 23, 30, 37, 42}, {{9, " 12500"}, {25, "123.4"}, {32, " 21.5"}, {39, " 50"}}))));
    EXPECT_FLOAT_EQ(cal.get_IAS(), 123.4f);
    EXPECT_EQ(cal.get_IAS_fault(), -1);

    ASSERT_EQ(cal.parse_ver(unit_lines::wx(unit_lines::version_line("MAVRODEK", "94.01.01"))), "OK");
    const UnitMemory unit = unit_setup::holding({{"fuel_low", 150}, {"fuel_full", 1234}});
    ASSERT_TRUE(cal.parse_setupD(unit_lines::wx(unit.setupD_reply())));
    std::unique_ptr<wxString> report(cal.get_config("1", "2"));
    EXPECT_NE(report->Find("<tr><td nowrap>Full Fuel</td><td>123.4</td>"), wxNOT_FOUND) << *report;
    EXPECT_NE(report->Find("<tr><td nowrap>Low fuel Warning</td><td>15.0</td>"), wxNOT_FOUND);
}

}  // namespace
