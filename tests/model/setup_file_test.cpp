// Setup files: what the writer puts down reads back as the same setup and
// writes the unit the same fields; every kind of bad file is refused whole,
// naming its line; a good file is refused for a unit it does not fit.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "remcal.h"
#include "setup_file.h"
#include "unit_lines.h"
#include "unit_setup.h"

namespace {

using unit_lines::wx;

// A MAVRODEK whose software has the calibration codes, with its three
// blocks read (see unit_setup.h); and a VENTRIX whose software has none.
// Its right offset is negative, which only the unit itself may hold.
const UnitMemory mavrodek_memory = unit_setup::holding(
    {{"K_factor_L", 770}, {"K_factor_R", 765}, {"K_offset_R", -3}, {"fuel_units", 1}, {"SSEC_type", 5},
     {"fuel_low", 455}, {"fuel_full", 1200}});

// Leaves the model as after a connection to this unit. The asserts are fatal only inside this void
// function: when one fails it returns early and the calling test goes on with a half-read model.
void read_mavrodek(remcal& cal)
{
    // The version line goes first because it settles the family and has_OAT_cal, on which the
    // layout of the blocks that follow depends.
    ASSERT_EQ(cal.parse_ver(wx(unit_lines::version_line("MAVRODEK", "93.10.80", "03/14/19"))), "OK");
    ASSERT_TRUE(cal.parse_setup(wx(mavrodek_memory.setup_reply())));
    ASSERT_TRUE(cal.parse_setup2(wx(mavrodek_memory.setup2_reply(true))));
    ASSERT_TRUE(cal.parse_setupD(wx(mavrodek_memory.setupD_reply())));
}

// The counterpart to read_mavrodek: the other family, and software 93.02.79 without calibration
// codes, so that the tests meet files both with and without them.
void read_old_ventrix(remcal& cal)
{
    // The version line alone must turn has_OAT_cal off; the setup2 reply below is built with false
    // to match, so it carries no calibration codes.
    ASSERT_EQ(cal.parse_ver(wx(unit_lines::version_line("VENTRIX", "93.02.79", "11/02/09"))), "OK");
    ASSERT_FALSE(cal.has_OAT_cal);
    const UnitMemory unit = unit_setup::holding(
        {{"loran_in", 7}, {"loran_out", 8}, {"loran_baud", 3}, {"K_factor_L", 12345}, {"K_factor_R", 10},
         {"K_offset_L", 250}, {"K_offset_R", 1}, {"fuel_units", 6}, {"eng_type", 2}, {"SSEC_type", 30},
         {"altim_type", 11}, {"fSys_type", 0}, {"OAT_type", 1}, {"ABC_type", 0}, {"fDelay_type", 9}, {"SSM_type", 0}});
    ASSERT_TRUE(cal.parse_setup(wx(unit.setup_reply())));
    ASSERT_TRUE(cal.parse_setup2(wx(unit.setup2_reply(false))));
}

// Each call reads the unit into a model of its own, so a test can take the text without touching
// its own remcal. The bad-file cases replace exact pieces of this text, such as "nav_output = 4 ",
// so changing a value in mavrodek_memory can break them.
std::string mavrodek_text()
{
    remcal cal;
    read_mavrodek(cal);
    return setup_file_text(setup_file_of_unit(cal), cal);
}

// Works on its own copy and changes the first match only. A blank at the end of `from` pins the
// whole value: "full_fuel = 1200 " cannot match a longer number that starts with 1200.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // A piece that is not found is a failure here, since a case that edits nothing would hand the
    // reader a good file. The function returns a value, so the check has to be the non-fatal
    // EXPECT.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The line number of the first line holding `what`.
int line_of(const std::string& text, const std::string& what)
{
    int line = 1;
    for (std::size_t i = 0; i < text.find(what); ++i)
        line += text[i] == '\n';
    return line;
}

// Goes round the full circle for each unit: model to SetupFile, to text, back to SetupFile, and to
// text again.
TEST(SetupFile, WhatIsWrittenReadsBackAsTheSameSetupAndText)
{
    for (auto read_unit : {read_mavrodek, read_old_ventrix}) {
        remcal cal;
        read_unit(cal);
        const SetupFile from_unit = setup_file_of_unit(cal);
        const std::string text = setup_file_text(from_unit, cal);
        SCOPED_TRACE(text);
        const SetupFileReading reading = read_setup_file(text, cal);
        ASSERT_TRUE(reading.ok) << reading.error;
        EXPECT_EQ(reading.file.family, from_unit.family);
        EXPECT_EQ(reading.file.software, from_unit.software);
        EXPECT_EQ(reading.file.date, from_unit.date);
        // Must be true for the MAVRODEK and false for the old VENTRIX: the reader has to tell from
        // the text whether the calibration codes are there.
        EXPECT_EQ(reading.file.calibration, cal.has_OAT_cal);
        EXPECT_TRUE(fields_differing(reading.file, cal).empty());
        // Comparing the text as well covers what the field comparison does not, such as the
        // comments and the order of the lines.
        EXPECT_EQ(setup_file_text(reading.file, cal), text);
    }
}

// The file holds the unit's own numbers and the comment beside them gives the meaning: 770 is
// explained as 7700 because K-factors are held in tens, and 455 as 45.5 because fuel levels are in
// tenths.
TEST(SetupFile, TextNamesEachFieldWithItsMeaning)
{
    const std::string text = mavrodek_text();
    for (const char* line : {"quorvex_setup = 1\n", "family = MAVRODEK\n", "software = 93.10.80\n",
                             "date = 03/14/19\n", "left_k_factor = 770 ", "right_offset = -3 ",
                             "low_fuel_warning = 455 ", "# Low Fuel Warn Level: 45.5 Litres\n",
                             "# Left K-Factor (PPG): 7700\n", "oat_cal_c = 12 "}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // Only what the unit is written: the sensor type is no setting.
    EXPECT_EQ(text.find("fuel_sensor"), std::string::npos);

    remcal ventrix;
    read_old_ventrix(ventrix);
    const std::string old = setup_file_text(setup_file_of_unit(ventrix), ventrix);
    // These names must be missing even where the unit reported a value: K_factor_L was given
    // 12345, yet left_k_factor is not a line of this unit's file.
    for (const char* absent : {"oat_cal_a", "left_k_factor", "full_fuel", "baro_units"})
        EXPECT_EQ(old.find(absent), std::string::npos) << absent;
    EXPECT_NE(old.find("ssec_airframe = 30 "), std::string::npos);
}

// The file's values write the unit exactly the fields it reported.
TEST(SetupFile, WriteCommandsFromAFileCarryTheUnitsOwnFields)
{
    // Follows the values in both directions: from the file through the form's values to the write
    // commands, then from typed form values back to a SetupFile.
    remcal cal;
    read_mavrodek(cal);
    const SetupFileReading reading = read_setup_file(mavrodek_text(), cal);
    ASSERT_TRUE(reading.ok) << reading.error;
    // The form works in pulses, so the file's 770 becomes 7700 here; write_command has to bring it
    // back to what the unit holds.
    const FieldValues form = form_values_of_file(reading.file);
    EXPECT_EQ(form[field_index(SetupField::LKFac)], 7700);
    // Exactly what the unit holds; its own negative offset goes out as
    // dashes, which keep it.
    for (const SetupBlock block : family_blocks(UnitFamily::mavrodek)) {
        // The expected command comes from the simulated memory and not from the model, so a field
        // put in the wrong column or at the wrong width shows up as a difference in the whole
        // line.
        EXPECT_EQ(cal.write_command(block, form),
                  mavrodek_memory.write_command(block_info(block).write_prefix, true) + "\r\n");
    }
    EXPECT_NE(cal.write_command(block_SETUPD, form).Find(",----,"), wxNOT_FOUND);

    // From the form: K-factors typed in pulses are held in tens.
    FieldValues typed = form;
    // 7709 loses its last digit when held in tens and becomes 770, which is what the unit already
    // has. So the K-factor does not count as changed, and only the full fuel, 1500 against 1200,
    // differs.
    typed[field_index(SetupField::LKFac)] = 7709;
    typed[field_index(SetupField::fuelFull)] = 1500;
    const SetupFile saved = setup_file_of_form(cal, typed);
    EXPECT_EQ(saved.values[field_index(SetupField::LKFac)], 770);
    const std::vector<SetupField> differing = fields_differing(saved, cal);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(differing[0], SetupField::fuelFull);
}

// Each case spoils one good file in one way, so that the refusal can only come from that change.
TEST(SetupFile, EveryKindOfBadFileIsRefusedNamingItsLine)
{
    remcal cal;
    const std::string good = mavrodek_text();
    // Line numbers are looked up in the generated text, so the cases still hold when the writer
    // adds or moves lines.
    const int nav_input = line_of(good, "nav_input");
    const int full_fuel = line_of(good, "full_fuel");
    const int left_k = line_of(good, "left_k_factor");
    // The limits follow from the field widths: five digits give 0 to 99999, and four characters
    // give -999 to 9999 because the minus sign takes one. The very long numbers check that a value
    // too big for an integer type is still refused and quoted as typed, not wrapped into range.
    struct Case {
        const char* what;
        std::string text;
        // A part of the expected message, not all of it; cases that give "line N" also pin the
        // line.
        std::string error;
    } const cases[] = {
        {"unknown field", replaced(good, "nav_input", "nav_inptu"),
         "line " + std::to_string(nav_input) + ": unknown field \"nav_inptu\""},
        {"field no command writes", good + "fuel_sensor = 0\n", "unknown field \"fuel_sensor\""},
        {"missing field", replaced(good, "nav_input", "# nav_input"), "missing field \"nav_input\""},
        {"field twice", good + "nav_input = 2\n", "nav_input is given twice (first on line " +
                                                      std::to_string(nav_input) + ")"},
        {"code without an entry", replaced(good, "nav_output = 4 ", "nav_output = 99 "), "no such choice"},
        {"negative code", replaced(good, "nav_output = 4 ", "nav_output = -1 "), "not a choice's code"},
        {"number wider than its field", replaced(good, "left_k_factor = 770 ", "left_k_factor = 100000 "),
         "line " + std::to_string(left_k) + ": left_k_factor = 100000: does not fit the unit's field (0 to 99999)"},
        {"negative K-factor", replaced(good, "left_k_factor = 770 ", "left_k_factor = -1 "), "(0 to 99999)"},
        {"number of twenty digits", replaced(good, "full_fuel = 1200 ", "full_fuel = 99999999999999999999 "),
         "line " + std::to_string(full_fuel) + ": full_fuel = 99999999999999999999: does not fit the unit's field (0 to 99999)"},
        {"offset of ten digits below", replaced(good, "right_offset = -3 ", "right_offset = -1000000000 "),
         "does not fit the unit's field (-999 to 9999)"},
        {"code of eleven digits", replaced(good, "nav_output = 4 ", "nav_output = 12345678901 "),
         "nav_output = 12345678901: no such choice (its codes run from 0 to "},
        {"offset below its field", replaced(good, "right_offset = -3 ", "right_offset = -1000 "), "(-999 to 9999)"},
        {"decimal comma", replaced(good, "full_fuel = 1200 ", "full_fuel = 120,0 "),
         "line " + std::to_string(full_fuel) + ": full_fuel = 120,0: not a whole number (fuel levels are in tenths"},
        {"decimal point", replaced(good, "full_fuel = 1200 ", "full_fuel = 120.0 "), "not a whole number"},
        {"no value", replaced(good, "full_fuel = 1200 ", "full_fuel = "), "full_fuel has no value"},
        {"no '='", replaced(good, "full_fuel = 1200 ", "full_fuel 1200 "), "is not \"name = value\""},
        {"the other family's field", replaced(good, "family = MAVRODEK", "family = VENTRIX"),
         "is not a setting of a VENTRIX unit"},
        {"no family", replaced(good, "family = MAVRODEK", ""), "no family line"},
        {"unknown family", replaced(good, "family = MAVRODEK", "family = mavrodek"), "is neither VENTRIX nor"},
        {"not a setup file", "[Ports]\nCOM1=/dev/ttyUSB0\n", "line 1: \"[Ports]\" is not \"name = value\""},
        {"format line not first", replaced(good, "quorvex_setup = 1\n", "") + "quorvex_setup = 1\n",
         "not a QUORVEX setup file"},
        {"newer format", replaced(good, "quorvex_setup = 1", "quorvex_setup = 2"), "format 2 is from a newer"},
        {"empty file", "", "not a QUORVEX setup file"},
        {"old Mac line ends", "quorvex_setup = 1\rfamily = VENTRIX\r", "lines end in CR alone"},
        {"one calibration code only", replaced(replaced(good, "oat_cal_b", "# b"), "oat_cal_c", "# c"),
         "missing field \"oat_cal_b\""},
        {"control character", replaced(good, "nav_input = ", "nav_input =\x01 "), "control character"},
        {"non-ASCII value", replaced(good, "nav_input = 2", "nav_input = \xEF\xBC\x95"), "outside plain ASCII"},
        {"oversized file", good + std::string(setup_file_max_bytes, '#'), "larger than a setup file"},
    };
    // The oversized file differs from the good one only by a comment of '#' characters, so its
    // size alone must refuse it. With calibration codes b and c commented out, the first one
    // missing is the one named.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SetupFileReading reading = read_setup_file(c.text, cal);
        EXPECT_FALSE(reading.ok);
        EXPECT_NE(reading.error.ToStdString().find(c.error), std::string::npos) << reading.error;
    }
}

// The model here has read no unit: reading a file needs only the text and the choice tables, not a
// connected unit.
TEST(SetupFile, WhatPeopleAndEditorsDoToAFileIsAccepted)
{
    remcal cal;
    // The three bytes are the UTF-8 byte order mark, which some editors put at the start of a
    // file; it must not hide the format line, which has to come first.
    std::string edited = "\xEF\xBB\xBF" + mavrodek_text();
    // Windows line ends, tabs, comments anywhere, a field moved.
    std::string crlf;
    // Turns every line end into CR LF. A CR that is followed by LF is fine, while the bad-file
    // test refuses CR alone.
    for (char c : edited)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The accented letter stands in a comment, where text outside ASCII is allowed; in a value it
    // is refused. The value changes from 2 to 5, so the check below proves that this edited line
    // was read.
    crlf = replaced(crlf, "nav_input = 2", "\tnav_input\t=\t5   # Nav Input type: \xC3\xA9");
    crlf += "# end\r\n\r\n";
    const SetupFileReading reading = read_setup_file(crlf, cal);
    ASSERT_TRUE(reading.ok) << reading.error;
    EXPECT_EQ(reading.file.values[field_index(SetupField::lorIn)], 5);
}

// The file is sound in itself; setup_file_refusal compares it with the unit on the line and gives
// an empty string when the two fit.
TEST(SetupFile, AGoodFileIsRefusedForAUnitItDoesNotFit)
{
    remcal cal;
    read_mavrodek(cal);
    const SetupFileReading reading = read_setup_file(mavrodek_text(), cal);
    ASSERT_TRUE(reading.ok) << reading.error;
    const SetupFile& file = reading.file;
    // Describes the unit the file came from: 10 and 80 are the last parts of its version 93.10.80,
    // and -3 is its own right offset. The file's negative offset passes only because the unit
    // already holds the same one.
    SetupTarget same{UnitFamily::mavrodek, 10, 80, true, {12, -3}};
    EXPECT_EQ(setup_file_refusal(file, same, cal), "");

    SetupFile no_fuel = file;
    no_fuel.values[field_index(SetupField::engines)] = 2;
    no_fuel.lines[field_index(SetupField::engines)] = 17;
    SetupFile late_airframe = file;
    late_airframe.values[field_index(SetupField::SSEC)] = 30;

    // Each target changes one aspect of the fitting unit, so each refusal has a single cause.
    SetupTarget ventrix = same;
    ventrix.family = UnitFamily::ventrix;
    SetupTarget no_calibration = same;
    no_calibration.calibration = false;
    SetupTarget other_offset = same;
    other_offset.own_offset[1] = 4;
    // The same airframe code, 30, is refused for 10 and 80 but accepted for 0 and 85: the software
    // decides which choices exist.
    SetupTarget all_airframes = same;
    all_airframes.seq = 0;
    all_airframes.rev = 85;
    // The members are references to the files and targets above, which outlive the table. An empty
    // error means the file must be accepted.
    struct Case {
        const SetupFile& file;
        const SetupTarget& unit;
        std::string error;
    } const cases[] = {
        {file, ventrix, "line " + std::to_string(file.family_line) + ": the file is for a MAVRODEK unit; the unit "
                                                                     "on the line is a VENTRIX"},
        {file, no_calibration, "has no OAT calibration codes"},
        {file, other_offset, "right_offset = -3: a negative offset cannot be written; the unit would keep its own (4)"},
        {no_fuel, same, "line 17: engines = 2: the unit's software does not know this choice"},
        {late_airframe, same, "ssec_airframe = 30: the unit's software does not know this choice"},
        {late_airframe, all_airframes, ""},
    };
    for (const Case& c : cases) {
        const wxString refusal = setup_file_refusal(c.file, c.unit, cal);
        if (c.error.empty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.ToStdString().find(c.error), std::string::npos) << refusal;
    }

    // The reverse mismatch: a file without calibration codes for a unit that has them. The family
    // is set to VENTRIX so that the family check does not refuse it first.
    remcal old;
    read_old_ventrix(old);
    const SetupFileReading without = read_setup_file(setup_file_text(setup_file_of_unit(old), old), old);
    ASSERT_TRUE(without.ok) << without.error;
    SetupTarget new_ventrix = same;
    new_ventrix.family = UnitFamily::ventrix;
    EXPECT_NE(setup_file_refusal(without.file, new_ventrix, old).ToStdString().find("no OAT calibration codes"),
              std::string::npos);
}

}  // namespace
