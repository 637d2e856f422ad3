// The simulated unit's lines as the program reads them, and the program's
// write commands as the simulated unit stores them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "live_data.h"
#include "remcal.h"
#include "unit_identity.h"
#include "unit_memory.h"
#include "unit_setup.h"

namespace {

// Turns a simulated line into the string type the parsers take. The lines are plain ASCII, so no
// character changes on the way.
wxString wx(const std::string& text) { return wxString::FromAscii(text.c_str()); }

// A write command without its line end.
std::string take(const wxString& command)
{
    std::string text = command.ToStdString();
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    return text.substr(0, text.size() - 2);
}

// The simulated unit's name of the field at the program's place for it in
// a reply, and in a write command ("" where there is none).
std::string name_at(const std::vector<std::string>& names, int number)
{
    const auto place = static_cast<std::size_t>(number);
    return number >= 1 && place <= names.size() ? names[place - 1] : std::string();
}
std::string name_in_reply(const SetupFieldInfo& entry)
{
    return name_at(UnitMemory::reply_fields(block_info(entry.reply.block).reply_prefix, true), entry.reply.number);
}
std::string name_in_write(const SetupFieldInfo& entry)
{
    return name_at(UnitMemory::write_fields(block_info(entry.write.block).write_prefix, true), entry.write.number);
}

// The unit's name of a field, by where the program writes it or, for a field
// no command writes, where it reads it. A test that reads by this name and
// writes by the other finds a field the program reads or writes elsewhere.
std::string unit_name(const SetupFieldInfo& entry)
{
    return entry.write.number > 0 ? name_in_write(entry) : name_in_reply(entry);
}

// A value for the field that fits its width, never 0, rarely that of its
// neighbours, and not `other`: a value in the wrong place, or none, shows.
int distinct_value(const SetupFieldInfo& entry, int other = 0)
{
    int limit = 1;
    for (int i = 0; i < entry.reply.width; ++i)
        limit *= 10;
    const int value = 1 + (7 * static_cast<int>(field_index(entry.field))) % (limit - 1);
    return value != other ? value : value % (limit - 1) + 1;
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

// Where the program reads a field and where it writes it name the same field
// of the unit's: a place mistaken in the field table shows here first.
TEST(SimSetupFields, TheProgramReadsAndWritesEachFieldWhereTheUnitKeepsIt)
{
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        EXPECT_NE(name_in_reply(*entry), "") << entry->name << ": the unit reports no field there";
        if (entry->write.number > 0) {
            EXPECT_EQ(name_in_write(*entry), name_in_reply(*entry)) << entry->name;
        }
    }
}

TEST(SimSetupReplies, ParseIntoTheStoredValuesInBothLayouts)
{
    for (bool has_cal : {true, false}) {
        SCOPED_TRACE(has_cal ? "with calibration codes" : "older layout");
        UnitMemory memory;
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry)
            ASSERT_TRUE(memory.set(unit_name(*entry), distinct_value(*entry))) << entry->name;
        // A negative offset and the widest fuel level, as a unit may hold them.
        ASSERT_TRUE(memory.set("K_offset_L", -12));
        ASSERT_TRUE(memory.set("fuel_full", 99999));
        remcal cal;
        cal.has_OAT_cal = has_cal;
        ASSERT_TRUE(cal.parse_setup(wx(memory.setup_reply()))) << memory.setup_reply();
        ASSERT_TRUE(cal.parse_setup2(wx(memory.setup2_reply(has_cal)))) << memory.setup2_reply(has_cal);
        ASSERT_TRUE(cal.parse_setupD(wx(memory.setupD_reply()))) << memory.setupD_reply();
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            // The older layout carries no calibration codes: they stay unread.
            const int expected = entry->calibration && !has_cal ? 0 : memory.get(unit_name(*entry));
            EXPECT_EQ(cal.setup_value(entry->field), expected) << entry->name;
        }
        // The unit reports no field the program does not place.
        for (int block = 0; block < setup_block_count; ++block) {
            const auto in_block = std::count_if(begin_fields(), end_fields(), [&](const SetupFieldInfo& entry) {
                return entry.reply.block == block && (has_cal || !entry.calibration);
            });
            EXPECT_EQ(UnitMemory::reply_fields(block_info(SetupBlock(block)).reply_prefix, has_cal).size(),
                      static_cast<std::size_t>(in_block))
                << block_info(SetupBlock(block)).name;
        }
    }
}

TEST(SimSetupWrites, StoreWhatTheProgramsCommandsCarry)
{
    for (bool has_cal : {true, false}) {
        SCOPED_TRACE(has_cal ? "with calibration codes" : "older layout");
        remcal cal;
        cal.has_OAT_cal = has_cal;
        const UnitMemory before;
        FieldValues form{};
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            const int value = distinct_value(*entry, before.get(name_in_reply(*entry)));
            // The form's K-factors are in pulses: the unit keeps them in
            // tens, the last digit dropped.
            form[field_index(entry->field)] = entry->value == FieldValue::tens ? value * 10 + 7 : value;
        }
        UnitMemory memory;
        for (int block = 0; block < setup_block_count; ++block)
            ASSERT_TRUE(memory.apply_write(take(cal.write_command(SetupBlock(block), form)), has_cal)) << block;
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            const std::string name = name_in_reply(*entry);
            const bool written = entry->write.number > 0 && (has_cal || !entry->calibration);
            EXPECT_EQ(memory.get(name), written ? distinct_value(*entry, before.get(name)) : before.get(name))
                << entry->name;
        }
    }
}

// What the tests expect the program to send is the simulated unit's own
// command for what it holds: the program's command for what it read from the
// unit must be that one, character for character, negative values dashed.
TEST(SimSetupWrites, TheProgramsCommandsForWhatTheUnitReportedAreTheUnitsOwn)
{
    for (const char* version : {"93.10.80", "93.10.74"}) {
        SCOPED_TRACE(version);
        UnitIdentity unit;
        unit.family = "MAVRODEK";
        unit.version = version;
        UnitMemory memory;
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry)
            ASSERT_TRUE(memory.set(unit_name(*entry), distinct_value(*entry))) << entry->name;
        ASSERT_TRUE(memory.set("K_offset_R", -3));
        remcal cal;
        ASSERT_EQ(cal.parse_ver(wx(unit.version_reply())), "OK");
        ASSERT_TRUE(cal.parse_setup(wx(memory.setup_reply())));
        ASSERT_TRUE(cal.parse_setup2(wx(memory.setup2_reply(unit.has_oat_calibration()))));
        ASSERT_TRUE(cal.parse_setupD(wx(memory.setupD_reply())));
        FieldValues form{};
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            const int held = cal.setup_value(entry->field);
            form[field_index(entry->field)] = entry->value == FieldValue::tens ? held * 10 : held;
        }
        for (int block = 0; block < setup_block_count; ++block) {
            const std::string prefix = block_info(SetupBlock(block)).write_prefix;
            EXPECT_EQ(take(cal.write_command(SetupBlock(block), form)),
                      memory.write_command(prefix, unit.has_oat_calibration()));
        }
    }
    EXPECT_EQ(UnitMemory().write_command("~EESET3=", true), "");
}

TEST(SimSetupWrites, DashFieldsKeepTheStoredValue)
{
    remcal cal;
    FieldValues form;
    form.fill(-1);
    form[field_index(SetupField::fuelFull)] = 600;
    form[field_index(SetupField::RKFac)] = 7000;
    UnitMemory memory;
    const UnitMemory before;
    ASSERT_TRUE(memory.apply_write(take(cal.write_command(block_SETUPD, form)), true));
    EXPECT_EQ(memory.get("fuel_full"), 600);
    EXPECT_EQ(memory.get("K_factor_R"), 700);
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        const std::string name = unit_name(*entry);
        if (name != "fuel_full" && name != "K_factor_R") {
            EXPECT_EQ(memory.get(name), before.get(name)) << name;
        }
    }
}

TEST(SimSetupWrites, MalformedCommandsChangeNothing)
{
    std::string six_digit_fuel = unit_setup::holding({{"fuel_low", 12345}}).write_command("~EESETD=", true);
    six_digit_fuel.replace(six_digit_fuel.find(",12345,"), 7, ",123456,");
    // The unit's own commands, each spoilt one way. The first block ends in
    // the Loran output, a two-digit code.
    using unit_setup::with_written_field;
    const std::string eeset = UnitMemory().write_command("~EESET=", true);
    const std::string eeset2 = UnitMemory().write_command("~EESET2=", true);
    const std::string malformed[] = {
        unit_setup::without_last_field(eeset),           // a field missing
        eeset + ",00",                                   // one too many
        with_written_field(eeset, "loran_out", "4"),     // narrower than the field
        with_written_field(eeset, "SSEC_type", "0x"),    // not a number
        with_written_field(eeset, "loran_out", "-4"),    // a sign
        with_written_field(eeset, "loran_out", "---"),   // dashes of the wrong width
        with_written_field(eeset, "loran_out", "100"),   // does not fit the stored code
        six_digit_fuel,                                  // six digits of fuel
        unit_setup::without_last_field(eeset2),          // calibration code missing
        "~EESET3=00",                                    // no such block
        "~EESET=",
    };
    for (const std::string& command : malformed) {
        UnitMemory memory;
        ASSERT_TRUE(memory.set("fuel_full", 455));
        EXPECT_FALSE(memory.apply_write(command, true)) << command;
        EXPECT_EQ(memory.setup_reply(), UnitMemory().setup_reply()) << command;
        EXPECT_EQ(memory.get("fuel_full"), 455) << command;
    }
    // The older software takes a four-field tail after field 6 and nothing else.
    UnitMemory memory;
    EXPECT_FALSE(memory.apply_write(eeset2, false));
    EXPECT_TRUE(memory.apply_write(UnitMemory().write_command("~EESET2=", false), false));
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
    EXPECT_EQ(memory.setupD_reply(), unit_setup::with_field(memory.setupD_reply(true), "fuel_low", "-----"));
    EXPECT_EQ(memory.setupD_reply(true), unit_setup::holding({{"fuel_low", 150}}).setupD_reply());
    remcal cal;
    ASSERT_TRUE(cal.parse_setupD(wx(memory.setupD_reply())));
    ASSERT_TRUE(cal.parse_setup(wx(memory.setup_reply())));
    EXPECT_TRUE(cal.reported_empty(field_info(SetupField::fuelLow)));
    EXPECT_TRUE(cal.reported_empty(field_info(SetupField::lorOut)));
    EXPECT_FALSE(cal.reported_empty(field_info(SetupField::fuelFull)));

    const UnitMemory edited = unit_setup::holding({{"fuel_low", 20}, {"fuel_full", 500}}, memory);
    EXPECT_TRUE(memory.apply_write(edited.write_command("~EESETD=", true, {"fuel_low"}), true));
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
