/*
 * Checks the text of the setup commands that remcal builds, down to the field widths and the
 * closing CR LF, and that the parsers read the same codes back. The builders return heap strings,
 * which pass through one helper that frees them. The layout of the second block depends on the
 * software version the model has parsed, so that test builds its commands for the new layout first
 * and identifies an old unit afterwards.
 */
#include <memory>

#include <gtest/gtest.h>

#include "remcal.h"
#include "unit_lines.h"

namespace {

wxString take(wxString* built)
{
    // The builder's string is owned here. The return value is copied from it before the owner goes
    // out of scope and deletes it.
    std::unique_ptr<wxString> owned(built);
    return *owned;
}

void identify_old_layout(remcal& cal)
{
    // 93.10.74 is a version without calibration codes. The function returns void because gtest's
    // ASSERT macros need that, and a failure leaves this helper but not the test calling it.
    ASSERT_EQ(cal.parse_ver(unit_lines::wx(unit_lines::version_line("VENTRIX", "93.10.74"))), "OK");
    ASSERT_FALSE(cal.has_OAT_cal);
}

TEST(SetupCommands, FirstBlockInItsOwnFieldOrder)
{
    remcal cal;
    // A value of -1 is written as dashes that fill the field's width. A value too wide for its
    // field is not cut: 255 takes three characters and lengthens the line.
    const std::pair<wxString, const char*> cases[] = {
        {take(cal.getEESET(0, 1, 0, 2, 0, 4)), "~EESET=00,01,00,02,00,04\r\n"},
        {take(cal.getEESET(6, 2, 30, 7, 3, 8)), "~EESET=06,02,30,07,03,08\r\n"},
        {take(cal.getEESET(0, 1, 0, 2, 0, -1)), "~EESET=00,01,00,02,00,--\r\n"},
        {take(cal.getEESET(-1, 1, 0, 2, 0, 4)), "~EESET=--,01,00,02,00,04\r\n"},
        {take(cal.getEESET(-1, -1, -1, -1, -1, -1)), "~EESET=--,--,--,--,--,--\r\n"},
        {take(cal.getEESET(255, 1, 100, 2, 0, 4)), "~EESET=255,01,100,02,00,04\r\n"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
    // Seven characters of prefix, six fields of two and five commas make 24. CR LF adds the other
    // two.
    EXPECT_EQ(take(cal.getEESET(0, 1, 0, 2, 0, 4)).length(), 24u + 2u);
}

TEST(SetupCommands, MavrodekBlockWritesKFactorsInTens)
{
    remcal cal;
    // The division by ten drops the last digit: 76509 goes out as 07650 and 5 as 00000. The -1
    // must be recognised before dividing, or it would go out as zeros instead of dashes.
    const std::pair<wxString, const char*> cases[] = {
        {take(cal.getEESETD(0, 150, 1234, 77000, 76500, 12, 34, 1)), "~EESETD=00,00150,01234,07700,07650,0012,0034,01\r\n"},
        {take(cal.getEESETD(3, 150, 1234, 5, 9, 0, 0, 0)), "~EESETD=03,00150,01234,00000,00000,0000,0000,00\r\n"},
        {take(cal.getEESETD(3, 150, 1234, -1, 76509, 0, 0, 0)), "~EESETD=03,00150,01234,-----,07650,0000,0000,00\r\n"},
        {take(cal.getEESETD(-1, -1, -1, -1, -1, -1, -1, -1)), "~EESETD=--,-----,-----,-----,-----,----,----,--\r\n"},
        {take(cal.getEESETD(0, 123456, 1234, 77000, 77000, 0, 0, 0)), "~EESETD=00,123456,01234,07700,07700,0000,0000,00\r\n"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
    EXPECT_EQ(take(cal.getEESETD(0, 150, 1234, 77000, 76500, 12, 34, 1)).length(), 47u + 2u);
}

TEST(SetupCommands, SecondBlockLayoutFollowsTheUnitsSoftware)
{
    remcal cal;
    ASSERT_TRUE(cal.has_OAT_cal);
    const std::pair<wxString, const char*> new_layout[] = {
        {take(cal.getEESET2(5, 1, 2, 1, 4, 1, 3, 0, 12)), "~EESET2=05,1,2,1,04,1,03,00,12\r\n"},
        {take(cal.getEESET2(5, 1, 2, 1, 4, 1, 3, 0, -1)), "~EESET2=05,1,2,1,04,1,03,00,--\r\n"},
        {take(cal.getEESET2(-1, -1, -1, -1, -1, -1, -1, -1, -1)), "~EESET2=--,-,-,-,--,-,--,--,--\r\n"},
        {take(cal.getEESET2(5, 12, 2, 1, 4, 1, 3, 0, 12)), "~EESET2=05,12,2,1,04,1,03,00,12\r\n"},
    };
    for (const auto& [built, expected] : new_layout)
        EXPECT_EQ(built, expected);
    EXPECT_EQ(take(cal.getEESET2(5, 1, 2, 1, 4, 1, 3, 0, 12)).length(), 30u + 2u);

    identify_old_layout(cal);
    // The old layout has ten fields instead of nine. Its last four are dashes whatever is passed
    // for the three calibration codes, 99 as well as -1.
    const std::pair<wxString, const char*> old_layout[] = {
        {take(cal.getEESET2(5, 1, 2, 1, 4, 1, 3, 0, 12)), "~EESET2=05,1,2,1,04,1,---,-----,-----,-----\r\n"},
        {take(cal.getEESET2(11, 0, 0, 0, 9, 0, -1, -1, -1)), "~EESET2=11,0,0,0,09,0,---,-----,-----,-----\r\n"},
        {take(cal.getEESET2(5, 1, 2, 1, 4, -1, 99, 99, 99)), "~EESET2=05,1,2,1,04,-,---,-----,-----,-----\r\n"},
    };
    for (const auto& [built, expected] : old_layout)
        EXPECT_EQ(built, expected);
    EXPECT_EQ(take(cal.getEESET2(5, 1, 2, 1, 4, 1, 3, 0, 12)).length(), 43u + 2u);
}

TEST(SetupCommands, WrittenSetupReadsBackAsTheSameCodes)
{
    // What the unit echoes after a write has the same values in its own
    // field order: the command builders and the parsers must agree.
    remcal cal;
    const wxString eeset = take(cal.getEESET(6, 2, 30, 7, 3, 8));
    // Mid cuts the two-digit fields out of the command, which start at columns 7, 10, 13, 16, 19
    // and 22. The reply wants the fourth, sixth and fifth first, here 07, 08 and 03, and the first
    // three, 06, 02 and 30, after the K-factors and offsets.
    const wxString setup = "~SETUP=" + eeset.Mid(16, 2) + "," + eeset.Mid(22, 2) + "," + eeset.Mid(19, 2) +
                           ",07700,07700,0000,0000," + eeset.Mid(7, 2) + "," + eeset.Mid(10, 2) + "," +
                           eeset.Mid(13, 2) + ",00";
    ASSERT_TRUE(cal.parse_setup(setup)) << setup;
    EXPECT_EQ(cal.getFuelUnits(), 6);
    EXPECT_EQ(cal.getTwin(), 2);
    EXPECT_EQ(cal.getSSEC(), 30);
    EXPECT_EQ(cal.getNavIn(), 7);
    EXPECT_EQ(cal.getBaud(), 3);
    EXPECT_EQ(cal.getNavOut(), 8);

    const wxString eeset2 = take(cal.getEESET2(5, 1, 2, 1, 4, 1, 3, 0, 12));
    // Starting at 8 skips the prefix, and 22 characters reach the end of the 30-character command
    // without its CR LF.
    ASSERT_TRUE(cal.parse_setup2("~SETUP2=" + eeset2.Mid(8, 22)));
    EXPECT_EQ(cal.getAltim(), 5);
    EXPECT_EQ(cal.getOAT_C(), 12);
}

}  // namespace
