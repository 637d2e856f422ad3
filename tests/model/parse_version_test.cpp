/*
 * Runs version lines through remcal::parse_ver and checks its result text, the values the getters
 * give afterwards and the has_OAT_cal flag. Two builders lay out a line by column, one for each
 * unit family, and the tests change or cut such a line to reach a given outcome. Tests with
 * independent cases take a new remcal per case. The tests about refused and malformed lines send
 * several lines through one model, and there the order matters, because what an earlier line
 * stored is what a later check expects to find.
 */
#include <gtest/gtest.h>

#include "remcal.h"
#include "unit_lines.h"

namespace {

using unit_lines::with;
using unit_lines::wx;

// A MAVRODEK version line: 112 characters, labels at 80 and 96.
std::string mavrodek_line(const std::string& version, const std::string& date = "07/11/03")
{
    std::string line = "    MAVRODEK Fuel Data Computer";
    // Labels and values take eight columns each: the version runs from 88 to 95, just short of the
    // date label at 96, and an eight-character date from 104 ends the line at 112.
    line = with(line, 80, "Ver:");
    line = with(line, 88, version);
    line = with(line, 96, "SW Date:");
    return with(line, 104, date);
}

// A VENTRIX version line with its labels at the given columns (80 or 96 for
// "Ver:", 96 or 112 for "SW Date:").
std::string ventrix_line(size_t ver_at, size_t date_at, const std::string& version = "94.12.03",
                         const std::string& date = "02/28/05")
{
    std::string line = "    VENTRIX Air Data Computer";
    line = with(line, ver_at, "Ver:");
    // A value stands eight columns after its label, so moving a label moves its value with it.
    // With labels at 80 and 112 the version ends at 95 and nothing is put in columns 96 to 111.
    line = with(line, ver_at + 8, version);
    line = with(line, date_at, "SW Date:");
    return with(line, date_at + 8, date);
}

TEST(ParseVersion, MavrodekLineGivesFamilyVersionAndDate)
{
    remcal cal;
    const std::string line = mavrodek_line("93.06.80");
    ASSERT_EQ(line.size(), 112u);
    EXPECT_EQ(cal.parse_ver(wx(line)), "OK");
    EXPECT_EQ(cal.get_uType(), "MAVRODEK");
    EXPECT_EQ(cal.get_uVer(), wx(line));
    EXPECT_EQ(cal.get_uSWVer(), "93.06.80");
    EXPECT_EQ(cal.get_uSWDat(), "07/11/03");
    EXPECT_EQ(cal.get_unit_sw_fam(), 93);
    EXPECT_EQ(cal.get_unit_sw_seq(), 6);
    EXPECT_EQ(cal.get_unit_sw_rev(), 80);
    // A new model starts with this flag true, so false here shows that parse_ver worked it out
    // from 93.06.80.
    EXPECT_FALSE(cal.has_OAT_cal);
}

TEST(ParseVersion, VentrixLabelsStandInEitherColumnSetIndependently)
{
    struct Case {
        size_t ver_at, date_at;
    };
    // The fourth pairing, 96 with 96, is left out because both labels would need the same columns.
    const Case cases[] = {{96, 112}, {80, 96}, {80, 112}};
    for (const Case& c : cases) {
        remcal cal;
        EXPECT_EQ(cal.parse_ver(wx(ventrix_line(c.ver_at, c.date_at))), "OK") << c.ver_at << c.date_at;
        EXPECT_EQ(cal.get_uType(), "VENTRIX");
        EXPECT_EQ(cal.get_uSWVer(), "94.12.03");
        EXPECT_EQ(cal.get_uSWDat(), "02/28/05");
        EXPECT_EQ(cal.get_unit_sw_fam(), 94);
        EXPECT_EQ(cal.get_unit_sw_seq(), 12);
        EXPECT_EQ(cal.get_unit_sw_rev(), 3);
    }
}

TEST(ParseVersion, OATCalibrationFollowsFamily93SoftwareOfEitherUnit)
{
    // The pairs stand on both sides of each switch: 93.10 changes between revisions 74 and 75,
    // 93.02 between 79 and 80. Sequence 6 has no calibration at revision 80 while 7 has it, and of
    // the sequences from 60 up only 63 has it. Outside family 93 the same numbers do not count:
    // 92.06.80 has calibration, 93.06.80 has not.
    const std::pair<const char*, bool> cases[] = {
        {"93.06.80", false}, {"93.07.80", true},  {"93.10.74", false}, {"93.10.75", true},
        {"93.02.79", false}, {"93.02.80", true},  {"93.00.00", false}, {"93.03.79", false},
        {"93.04.00", true},  {"93.60.99", false}, {"93.62.99", false}, {"93.63.00", true},
        {"93.64.99", false}, {"93.65.00", false}, {"92.06.80", true},  {"94.60.00", true},
    };
    for (const auto& [version, has_cal] : cases) {
        remcal mavrodek;
        ASSERT_EQ(mavrodek.parse_ver(wx(mavrodek_line(version))), "OK");
        EXPECT_EQ(mavrodek.has_OAT_cal, has_cal) << "MAVRODEK " << version;
        remcal ventrix;
        ASSERT_EQ(ventrix.parse_ver(wx(ventrix_line(80, 96, version))), "OK");
        EXPECT_EQ(ventrix.has_OAT_cal, has_cal) << "VENTRIX " << version;
    }
}

TEST(ParseVersion, RefusedLinesNameWhatWasFound)
{
    const std::string mavrodek = mavrodek_line("93.07.80");
    // A MAVRODEK refusal quotes what stands in the label's columns, as far as the line goes: cut
    // at 82 it leaves "Ve", cut at 80 or 40 nothing. A VENTRIX refusal names just the label. An
    // unknown unit type is quoted by the first 14 characters of the line, which must begin with
    // four blanks and the name in capitals, followed by a blank.
    const std::pair<std::string, const char*> cases[] = {
        {mavrodek.substr(0, 82), "Ver Parse Fail: Ver ?= Ve"},
        {mavrodek.substr(0, 80), "Ver Parse Fail: Ver ?= "},
        {mavrodek.substr(0, 40), "Ver Parse Fail: Ver ?= "},
        {with(mavrodek, 80, "VER:"), "Ver Parse Fail: Ver ?= VER:"},
        {with(mavrodek, 96, "SW date:"), "Ver Parse Fail: Date ?= SW date:"},
        {mavrodek.substr(0, 100), "Ver Parse Fail: Date ?= SW D"},
        {with(ventrix_line(80, 96), 80, "Ver;"), "Ver Parse Fail: Ver:"},
        {with(ventrix_line(96, 112), 112, "SW_Date:"), "Ver Parse Fail: Date"},
        {"    VENTRIXAir Data", "Ver Parse Fail: Unit type ?=     VENTRIXAir"},
        {"    ventrix Air Data", "Ver Parse Fail: Unit type ?=     ventrix Ai"},
        {"VENTRIX Air Data Computer", "Ver Parse Fail: Unit type ?= VENTRIX Air Da"},
        {"", "Ver Parse Fail: Unit type ?= "},
    };
    for (const auto& [line, failure] : cases) {
        remcal cal;
        EXPECT_EQ(cal.parse_ver(wx(line)), failure) << line;
        // The raw line is kept even when it is refused, the empty one included.
        EXPECT_EQ(cal.get_uVer(), wx(line));
    }
}

TEST(ParseVersion, RefusedLineKeepsThePreviousSoftware)
{
    remcal cal;
    ASSERT_EQ(cal.parse_ver(wx(ventrix_line(80, 96, "93.06.80", "01/02/03"))), "OK");
    ASSERT_FALSE(cal.has_OAT_cal);

    // Cutting at 90 keeps the "Ver:" label and two characters of the version but loses the date
    // label at 96, so the refusal comes after the unit type has been stored.
    const std::string bad_mavrodek = mavrodek_line("94.01.01").substr(0, 90);
    EXPECT_NE(cal.parse_ver(wx(bad_mavrodek)), "OK");
    EXPECT_EQ(cal.get_uType(), "MAVRODEK");  // stored once the prefix matched
    EXPECT_EQ(cal.get_uVer(), wx(bad_mavrodek));
    EXPECT_EQ(cal.get_uSWVer(), "93.06.80");
    EXPECT_EQ(cal.get_uSWDat(), "01/02/03");
    EXPECT_EQ(cal.get_unit_sw_seq(), 6);
    EXPECT_FALSE(cal.has_OAT_cal);

    // A VENTRIX line has its version replaced before its date label is missed.
    EXPECT_EQ(cal.parse_ver(wx(ventrix_line(80, 96, "94.01.01").substr(0, 100))), "Ver Parse Fail: Date");
    EXPECT_EQ(cal.get_uType(), "VENTRIX");
    EXPECT_EQ(cal.get_uSWVer(), "94.01.01");
    EXPECT_EQ(cal.get_uSWDat(), "01/02/03");
    // After this refusal the version text reads 94.01.01 while the numbers and the calibration
    // flag still belong to 93.06.80, the last accepted line.
    EXPECT_EQ(cal.get_unit_sw_fam(), 93);
    EXPECT_EQ(cal.get_unit_sw_seq(), 6);
    EXPECT_FALSE(cal.has_OAT_cal);

    EXPECT_NE(cal.parse_ver("~ONLINE"), "OK");
    EXPECT_EQ(cal.get_uType(), "VENTRIX");
}

TEST(ParseVersion, MalformedVersionFieldIsAcceptedAndKeepsWhatItCannotSupply)
{
    remcal fresh;
    EXPECT_EQ(fresh.parse_ver(wx(mavrodek_line("93 06 80"))), "OK");
    EXPECT_EQ(fresh.get_uSWVer(), "93 06 80");
    // Without dots no number is taken from the field, so the three keep the -1 of a new model.
    EXPECT_EQ(fresh.get_unit_sw_fam(), -1);
    EXPECT_EQ(fresh.get_unit_sw_seq(), -1);
    EXPECT_EQ(fresh.get_unit_sw_rev(), -1);
    EXPECT_TRUE(fresh.has_OAT_cal);

    remcal cal;
    ASSERT_EQ(cal.parse_ver(wx(mavrodek_line("92.07.80"))), "OK");
    // The numbers are converted one by one: 93 and 5 replace the old values, while the sequence
    // stays at the 7 of 92.07.80. The calibration flag then follows from that mixture.
    EXPECT_EQ(cal.parse_ver(wx(mavrodek_line("93.x6. 5"))), "OK");
    EXPECT_EQ(cal.get_unit_sw_fam(), 93);
    EXPECT_EQ(cal.get_unit_sw_seq(), 7);  // "x6" does not convert
    EXPECT_EQ(cal.get_unit_sw_rev(), 5);  // " 5": a leading blank is allowed
    EXPECT_TRUE(cal.has_OAT_cal);        // 93.07.05
    // A minus sign does convert, which gives the same -1 that a new model holds for an unknown
    // sequence.
    EXPECT_EQ(cal.parse_ver(wx(mavrodek_line("93.-1.00"))), "OK");
    EXPECT_EQ(cal.get_unit_sw_seq(), -1);
}

TEST(ParseVersion, DateIsShorterWhenTheLineEndsEarly)
{
    remcal cal;
    // The date starts at column 104, so a line of 107 characters leaves three of it.
    EXPECT_EQ(cal.parse_ver(wx(mavrodek_line("93.07.80").substr(0, 107))), "OK");
    EXPECT_EQ(cal.get_uSWDat(), "07/");
}

}  // namespace
