// The simulated unit's lines as the program reads them, and the program's
// write commands as the simulated unit stores them.
#include <gtest/gtest.h>

#include <memory>

#include "live_data.h"
#include "remcal.h"
#include "unit_identity.h"
#include "unit_memory.h"

namespace {

// Turns a simulated line into the string type the parsers take. The lines are plain ASCII, so no
// character changes on the way.
wxString wx(const std::string& text) { return wxString::FromAscii(text.c_str()); }

// Takes ownership of a command built on the heap and returns its text without the line end, which
// is the form apply_write expects. The line end is checked with EXPECT because ASSERT cannot be
// used in a function that returns a value, so two characters are cut off even when the check
// fails.
std::string take(wxString* command)
{
    std::unique_ptr<wxString> owned(command);
    std::string text = owned->ToStdString();
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    return text.substr(0, text.size() - 2);
}

}  // namespace

TEST(SimVersionReply, ReadsAsTheUnitsIdentityInEveryColumnSet)
{
    struct Case {
        const char* family;
        bool long_columns;
        // The short column set ends after the date at 112 characters; the long one is 16
        // characters longer. The family name does not alter the length.
        std::size_t length;
    } cases[] = {{"VENTRIX", false, 112}, {"VENTRIX", true, 128}, {"MAVRODEK", false, 112}};
    for (const Case& c : cases) {
        UnitIdentity unit;
        unit.family = c.family;
        unit.version = "93.07.81";
        unit.date = "12/31/98";
        unit.long_columns = c.long_columns;
        const std::string line = unit.version_reply();
        SCOPED_TRACE(line);
        EXPECT_EQ(line.size(), c.length);
        // A new remcal for each case, so that nothing read from an earlier reply can satisfy a
        // later check.
        remcal cal;
        EXPECT_EQ(cal.parse_ver(wx(line)), "OK");
        EXPECT_EQ(cal.get_uType(), c.family);
        EXPECT_EQ(cal.get_uSWVer(), "93.07.81");
        EXPECT_EQ(cal.get_uSWDat(), "12/31/98");
        // The sequence is the middle pair of digits and the revision the last: "93.07.81" gives 7
        // and 81.
        EXPECT_EQ(cal.get_unit_sw_seq(), 7);
        EXPECT_EQ(cal.get_unit_sw_rev(), 81);
    }
}

TEST(SimVersionReply, CalibrationLayoutAgreesWithTheProgramForEachSoftware)
{
    // Several versions differ by one step in the revision, such as 93.10.74 and 93.10.75 or
    // 93.02.79 and 93.02.80, so a limit placed one off on either side shows up as a disagreement.
    for (const char* version : {"93.06.80", "93.07.80", "93.10.74", "93.10.75", "93.02.79", "93.02.80", "93.62.99",
                                "92.06.80", "93.00.10", "93.03.80", "93.65.90", "94.10.80"}) {
        UnitIdentity unit;
        unit.version = version;
        remcal cal;
        ASSERT_EQ(cal.parse_ver(wx(unit.version_reply())), "OK");
        // Both sides work the answer out from the version on their own. The test demands only that
        // they agree, because a unit and a program with different layouts would misread each
        // other's fields.
        EXPECT_EQ(unit.has_oat_calibration(), cal.has_OAT_cal) << version;
    }
}

TEST(SimSetupReplies, ParseIntoTheStoredValuesInBothLayouts)
{
    UnitMemory memory;
    // A negative offset, to show that the sign survives the reply and the parser.
    ASSERT_TRUE(memory.set("K_offset_L", -12));
    ASSERT_TRUE(memory.set("OAT_C_cal", 15));
    // The largest number that fits five digits, so the field has no blank or leading zero to
    // spare.
    ASSERT_TRUE(memory.set("fuel_full", 99999));
    for (bool has_cal : {true, false}) {
        remcal cal;
        // Set by hand because no version reply is parsed here; it has to match the layout asked of
        // setup2_reply below.
        cal.has_OAT_cal = has_cal;
        ASSERT_TRUE(cal.parse_setup(wx(memory.setup_reply())));
        ASSERT_TRUE(cal.parse_setup2(wx(memory.setup2_reply(has_cal)))) << memory.setup2_reply(has_cal);
        ASSERT_TRUE(cal.parse_setupD(wx(memory.setupD_reply())));
        EXPECT_EQ(cal.getNavIn(), memory.get("loran_in"));
        EXPECT_EQ(cal.getNavOut(), memory.get("loran_out"));
        EXPECT_EQ(cal.getKFactor(0), memory.get("K_factor_L"));
        EXPECT_EQ(cal.getKFactor(1), memory.get("K_factor_R"));
        EXPECT_EQ(cal.getOffset(0), -12);
        EXPECT_EQ(cal.getOffset(1), memory.get("K_offset_R"));
        EXPECT_EQ(cal.getTwin(), memory.get("eng_type"));
        EXPECT_EQ(cal.getAltim(), memory.get("altim_type"));
        EXPECT_EQ(cal.getOAT(), memory.get("OAT_type"));
        EXPECT_EQ(cal.getFuelDelay(), memory.get("fDelay_type"));
        // The older layout carries no calibration code, so the program keeps 0 although the memory
        // holds 15.
        EXPECT_EQ(cal.getOAT_C(), has_cal ? 15 : 0);
        EXPECT_EQ(cal.getEndur(), memory.get("fEndur_type"));
        EXPECT_EQ(cal.getFuelLow(), memory.get("fuel_low"));
        EXPECT_EQ(cal.getFuelFull(), 99999);
        EXPECT_EQ(cal.getBaro(), memory.get("baro_type"));
    }
}

TEST(SimSetupWrites, StoreWhatTheProgramsCommandsCarry)
{
    for (bool has_cal : {true, false}) {
        SCOPED_TRACE(has_cal ? "with calibration codes" : "older layout");
        remcal cal;
        cal.has_OAT_cal = has_cal;
        UnitMemory memory;
        // The six arguments all differ, so two fields exchanged between the command and the memory
        // cannot go unnoticed.
        ASSERT_TRUE(memory.apply_write(take(cal.getEESET(1, 0, 7, 5, 3, 8)), has_cal));
        ASSERT_TRUE(memory.apply_write(take(cal.getEESET2(11, 0, 1, 0, 9, 0, 14, 2, 7)), has_cal));
        // The K-factors are given in pulses and stored in tens: 77010 is kept as 7701 and 76500 as
        // 7650.
        ASSERT_TRUE(memory.apply_write(take(cal.getEESETD(6, 150, 605, 77010, 76500, 25, 9999, 0)), has_cal));
        const std::vector<std::pair<const char*, int>> expected = {
            {"fuel_units", 1},  {"eng_type", 0},    {"SSEC_type", 7},   {"loran_in", 5},     {"loran_baud", 3},
            {"loran_out", 8},   {"altim_type", 11}, {"fSys_type", 0},   {"OAT_type", 1},     {"ABC_type", 0},
            {"fDelay_type", 9}, {"SSM_type", 0},    {"fEndur_type", 6}, {"fuel_low", 150},   {"fuel_full", 605},
            {"K_factor_L", 7701}, {"K_factor_R", 7650}, {"K_offset_L", 25}, {"K_offset_R", 9999}, {"baro_type", 0}};
        for (const auto& [field, value] : expected)
            EXPECT_EQ(memory.get(field), value) << field;
        // An untouched memory supplies the default codes. The command for the older layout must
        // leave these alone, even though getEESET2 was given 14, 2 and 7.
        const UnitMemory before;
        EXPECT_EQ(memory.get("OAT_A_cal"), has_cal ? 14 : before.get("OAT_A_cal"));
        EXPECT_EQ(memory.get("OAT_B_cal"), has_cal ? 2 : before.get("OAT_B_cal"));
        EXPECT_EQ(memory.get("OAT_C_cal"), has_cal ? 7 : before.get("OAT_C_cal"));
    }
}

TEST(SimSetupWrites, DashFieldsKeepTheStoredValue)
{
    remcal cal;
    UnitMemory memory;
    const UnitMemory before;
    // An argument of -1 stands for a field to leave alone and goes out as dashes. Only the full
    // fuel and the right K-factor carry values here, the latter again in tens, 7000 becoming 700.
    ASSERT_TRUE(memory.apply_write(take(cal.getEESETD(-1, -1, 600, -1, 7000, -1, -1, -1)), true));
    EXPECT_EQ(memory.get("fuel_full"), 600);
    EXPECT_EQ(memory.get("K_factor_R"), 700);
    for (const char* field : {"fEndur_type", "fuel_low", "K_factor_L", "K_offset_L", "K_offset_R", "baro_type"})
        EXPECT_EQ(memory.get(field), before.get(field)) << field;
}

TEST(SimSetupWrites, MalformedCommandsChangeNothing)
{
    // Many of these begin with valid fields, so a command has to be checked to its end before any
    // of it is stored.
    const char* malformed[] = {
        "~EESET=00,01,00,02,00",            // a field missing
        "~EESET=00,01,00,02,00,04,00",      // one too many
        "~EESET=00,01,00,02,00,4",          // narrower than the field
        "~EESET=00,01,0x,02,00,04",         // not a number
        "~EESET=00,01,00,02,00,-4",         // a sign
        "~EESET=00,01,00,02,00,---",        // dashes of the wrong width
        "~EESET=00,01,00,02,00,100",        // does not fit the stored code
        "~EESETD=03,00120,123456,07700,07700,0000,0000,00",  // six digits of fuel
        "~EESET2=05,1,2,1,04,1,03,00",      // calibration code missing
        "~EESET3=00",                       // no such block
        "~EESET=",
    };
    for (const char* command : malformed) {
        // A new memory for each command, so a value wrongly stored by one cannot blur the result
        // of the next.
        UnitMemory memory;
        ASSERT_TRUE(memory.set("fuel_full", 455));
        EXPECT_FALSE(memory.apply_write(command, true)) << command;
        EXPECT_EQ(memory.setup_reply(), UnitMemory().setup_reply()) << command;
        EXPECT_EQ(memory.get("fuel_full"), 455) << command;
    }
    // The older software takes a four-field tail after field 6 and nothing else.
    UnitMemory memory;
    EXPECT_FALSE(memory.apply_write("~EESET2=05,1,2,1,04,1,03,00,12", false));
    EXPECT_TRUE(memory.apply_write("~EESET2=05,1,2,1,04,1,---,-----,-----,-----", false));
}

// A field the unit reports without a value: dashes in its reply, which the
// program reads as reported empty, and a field of dashes written back leaves
// the value the unit keeps.
TEST(SimSetupWrites, AnUnreportedFieldIsDashedAndKeepsItsValue)
{
    UnitMemory memory;
    ASSERT_TRUE(memory.set("fuel_low", 150));
    memory.report_without_value("fuel_low");
    memory.report_without_value("loran_out");
    // Only the reply hides the value. With true as its argument, as in the next check,
    // setupD_reply shows the 150 still kept.
    EXPECT_EQ(memory.setupD_reply(), "~SETUPD=03,-----,00455,01");
    EXPECT_EQ(memory.setupD_reply(true), "~SETUPD=03,00150,00455,01");
    remcal cal;
    ASSERT_TRUE(cal.parse_setupD(wx(memory.setupD_reply())));
    ASSERT_TRUE(cal.parse_setup(wx(memory.setup_reply())));
    // The two empty fields come from different replies, fuelLow from SETUPD and lorOut from SETUP,
    // so both must be parsed first.
    EXPECT_TRUE(cal.reported_empty(field_info(SetupField::fuelLow)));
    EXPECT_TRUE(cal.reported_empty(field_info(SetupField::lorOut)));
    EXPECT_FALSE(cal.reported_empty(field_info(SetupField::fuelFull)));

    // Five dashes fill the whole width of the low fuel field, while 00500 beside them is stored as
    // usual.
    EXPECT_TRUE(memory.apply_write("~EESETD=03,-----,00500,07700,07600,0012,----,01", true));
    EXPECT_EQ(memory.get("fuel_low"), 150);
    EXPECT_EQ(memory.get("fuel_full"), 500);
}

TEST(SimLiveData, LinesParseWithTheirValuesAndInjectedFaults)
{
    LiveData live;
    remcal cal;
    std::vector<std::string> lines = live.lines(3);
    // The checks below index up to lines[4], so a shorter result has to stop the test here.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(cal.parse_master(wx(lines[0])));
    EXPECT_TRUE(cal.parse_master2(wx(lines[1])));
    EXPECT_TRUE(cal.parse_master3(wx(lines[2])));
    EXPECT_TRUE(cal.parse_analog(wx(lines[3])));
    EXPECT_TRUE(cal.parse_digital(wx(lines[4])));
    EXPECT_EQ(cal.get_PALT(), 12530);
    // A fault of -1 means that the reading arrived without one.
    EXPECT_EQ(cal.get_PALT_fault(), -1);
    EXPECT_NEAR(cal.get_IAS(), 142.9, 0.01);
    EXPECT_EQ(cal.get_IAS_fault(), -1);
    EXPECT_EQ(cal.get_VSP(), 250);
    EXPECT_EQ(cal.get_OAT(), -12.0f);
    EXPECT_NEAR(cal.get_MACH(), 0.234, 1e-6);
    EXPECT_NEAR(cal.get_LGPH(), 12.6, 1e-4);
    EXPECT_EQ(cal.get_master_LKF(), 77000);
    EXPECT_NEAR(cal.get_baro(), 29.92, 1e-4);
    EXPECT_EQ(cal.get_OYv(), 4500);
    EXPECT_EQ(cal.get_OXv(), -40);
    EXPECT_EQ(cal.get_LFFf(), 1503);
    // The two gain texts come back as one string, joined by a blank and with their leading zeros
    // kept.
    EXPECT_EQ(cal.get_gain_d(), "050 120");

    // The code is 10 plus the length of the name, so PALT gets 14 and IAS gets 13.
    for (const std::string& reading : LiveData::fault_names())
        ASSERT_TRUE(live.set_fault(reading, 10 + static_cast<int>(reading.size())));
    // VSP would share 13 with IAS; a second set_fault replaces that code and sets this reading
    // apart.
    ASSERT_TRUE(live.set_fault("VSP", 77));
    // The lines are plain text made earlier, so they must be built again to show the faults. The
    // same remcal reads them, which lets the check on the pressure altitude see the old value.
    lines = live.lines(4);
    ASSERT_TRUE(cal.parse_master(wx(lines[0])));
    ASSERT_TRUE(cal.parse_master2(wx(lines[1])));
    ASSERT_TRUE(cal.parse_master3(wx(lines[2])));
    EXPECT_EQ(cal.get_PALT_fault(), 14);
    EXPECT_EQ(cal.get_PALT(), 12530);  // a fault leaves the pressure altitude as it was
    EXPECT_EQ(cal.get_IAS_fault(), 13);
    EXPECT_EQ(cal.get_duty_fault(), 14);
    EXPECT_EQ(cal.get_VSP_fault(), 77);
    EXPECT_EQ(cal.get_MACH_fault(), 14);
    EXPECT_EQ(cal.get_baro_fault(), 14);
    EXPECT_EQ(cal.get_mRKF_fault(), 13);
    // An unknown reading is refused, and so is a code of three digits.
    EXPECT_FALSE(live.set_fault("SPEED", 3));
    EXPECT_FALSE(live.set_fault("IAS", 100));
}
