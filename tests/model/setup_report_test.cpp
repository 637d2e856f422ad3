/*
 * Checks the printed configuration report by feeding a model simulated unit replies and reading
 * the table rows back out of the HTML. A test first identifies the unit, since family and software
 * decide the layout of the replies, then reads the blocks, then asks for the report. The row
 * comparisons work on text with the optional line breaks removed, while one test keeps them to
 * check where they stand. The date row changes from run to run, so it is compared by label, and
 * its value only in a test of its own.
 */
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "remcal.h"
#include "unit_lines.h"
#include "unit_setup.h"

namespace {

using unit_lines::wx;
using unit_setup::holding;

// One table row as printed. Blanks count: some labels end in one, and numbers are padded on the
// left.
struct Row {
    std::string label;
    std::string value;
    bool operator==(const Row& other) const { return label == other.label && value == other.value; }
};

// Lets GoogleTest print a row when a comparison fails; it is found because it stands in the same
// namespace as Row. The brackets and the bar make padding visible, as in [Right K-Factor|    0].
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << '[' << row.label << "|" << row.value << ']';
}

// The report's HTML without its <wbr>, which only say where a printed line
// may end.
std::string report(const remcal& cal, const wxString& part = "PN-1", const wxString& serial = "SN-2")
{
    // get_config hands over a new string that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<wxString> html(cal.get_config(part, serial));
    html->Replace("<wbr>", "");
    return html->ToStdString();
}

// The table's rows, each "<tr><td nowrap>label</td><td>value</td>\n".
std::vector<Row> rows_of(const std::string& html)
{
    // Finds each row by its fixed markup and cuts out the two cells. It relies on the cell text
    // being escaped: a raw "</td>" in a typed number would end the cell early.
    std::vector<Row> rows;
    const std::string open = "<tr><td nowrap>", middle = "</td><td>", close = "</td>\n";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        size_t label = at + open.size();
        size_t mid = html.find(middle, label);
        size_t end = html.find(close, mid);
        EXPECT_NE(end, std::string::npos);
        // For "Engines" and "Twin" at the start of the text, the label starts at 15, mid is 22 and
        // end is 35; the value starts at 22 + 9 = 31 and is 35 - 22 - 9 = 4 characters long.
        rows.push_back({html.substr(label, mid - label), html.substr(mid + middle.size(), end - mid - middle.size())});
    }
    return rows;
}

std::vector<std::string> labels_of(const std::vector<Row>& rows)
{
    std::vector<std::string> labels;
    for (const Row& row : rows)
        labels.push_back(row.label);
    return labels;
}

// Has to come before read(), which takes the reply layout from has_OAT_cal and the number of
// blocks from the family.
void identify(remcal& cal, const std::string& family, const std::string& version = "94.01.01")
{
    ASSERT_EQ(cal.parse_ver(wx(unit_lines::version_line(family, version))), "OK");
}

// The unit's replies of its family's blocks (see unit_setup.h), in the
// layout of the software identified.
void read(remcal& cal, const UnitMemory& unit)
{
    ASSERT_TRUE(cal.parse_setup(wx(unit.setup_reply())));
    ASSERT_TRUE(cal.parse_setup2(wx(unit.setup2_reply(cal.has_OAT_cal))));
    // Only a MAVRODEK has the third block, with the fuel levels; a VENTRIX is complete after two.
    if (cal.get_uType() == "MAVRODEK") {
        ASSERT_TRUE(cal.parse_setupD(wx(unit.setupD_reply())));
    }
}

// A MAVRODEK unit's setup: the first choice of every table but a few.
const UnitMemory mavrodek_unit =
    holding({{"loran_in", 0},   {"loran_out", 0},  {"K_factor_L", 7700}, {"K_factor_R", 7650}, {"K_offset_R", 3},
             {"eng_type", 0},   {"altim_type", 0}, {"fSys_type", 0},      {"OAT_type", 0},      {"ABC_type", 0},
             {"fDelay_type", 9}, {"SSM_type", 0},  {"fEndur_type", 7},   {"fuel_low", 5},      {"fuel_full", 1234}});

// No version line has been parsed, so the family is unknown: its place in the title stays empty,
// no row is printed, and the text still closes its HTML.
TEST(SetupReport, UnknownUnitGivesTheShortReport)
{
    remcal cal;
    EXPECT_EQ(report(cal), "<HTML><HEAD><H2><p align=center> Configuration</p></H2></HEAD>\n"
                           "<BODY>\n<FONT SIZE=4>\n<table>\n"
                           "</table>Unknown unit type... Report generation aborted</BODY></HTML>\n");
}

TEST(SetupReport, VentrixRows)
{
    remcal cal;
    identify(cal, "VENTRIX");
    // Fields not named here keep the default values of unit_setup::holding; the left K-factor, for
    // one, is printed from such a default.
    ASSERT_NO_FATAL_FAILURE(read(cal, holding({{"loran_baud", 3}, {"K_factor_R", 0}, {"K_offset_L", 0},
                                               {"K_offset_R", 0}, {"fuel_units", 5}, {"SSEC_type", 8},
                                               {"altim_type", 11}, {"OAT_type", 1}, {"fDelay_type", 1}})));
    const std::string html = report(cal);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // report begins with this text.
    EXPECT_EQ(html.rfind("<HTML><HEAD><H2><p align=center>VENTRIX Configuration</p></H2></HEAD>\n"
                         "<BODY>\n<FONT SIZE=4>\n<table>\n<tr><td nowrap>",
                         0),
              0u);
    EXPECT_NE(html.find("</td>\n</table>\n</FONT>\n</BODY></HTML>\n"), std::string::npos);

    const std::vector<Row> rows = rows_of(html);
    const std::vector<Row> expected = {
        {"Part Number", "PN-1"},
        {"Serial Number", "SN-2"},
        {"Loran Input", "Bendix"},
        {"Loran Output", "Bendix C"},
        {"Loran Baud Rate ", "4800"},
        {"SSEC Type", "Saber 65"},
        {"Engines", "Twin"},
        {"OAT Probe Type ", "Rosemnt 1"},
        {"SSM Status Type", "OK"},
        {"Fuel Units", "Lbs 6.5"},
        {"Fuel Filter Type", "Carburated"},
        {"Fuel Flow Delay", "5  sec"},
        {"Altimeter Type", "Type 11"},
        {"K-Factor Type", "Alternate"},
        {"Left K-Factor", "77000"},
        {"Right K-Factor", "    0"},
        {".", " "},
        {"Completed By:", "____________________"},
    };
    // Fatal, so that the loop below cannot run past the end of the rows. The extra row is the
    // date.
    ASSERT_EQ(rows.size(), expected.size() + 1);  // and the date
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << i;
    EXPECT_EQ(rows.back().label, "Date:");
}

TEST(SetupReport, MavrodekRows)
{
    remcal cal;
    identify(cal, "MAVRODEK");
    ASSERT_NO_FATAL_FAILURE(read(cal, mavrodek_unit));
    const std::vector<Row> rows = rows_of(report(cal));
    const std::vector<Row> expected = {
        {"Part Number", "PN-1"},
        {"Serial Number", "SN-2"},
        {"Loran Input", "Trimble"},
        {"Loran Output", "Format Z"},
        {"Loran Baud Rate ", "9600"},
        {"SSEC Type", "None"},
        {"Engines", "Single"},
        {"OAT Probe Type ", "Tavmor"},
        {"SSM Status Type", "NCD"},
        {"Fuel Units", "Gallons"},
        {"Fuel Filter Type", "Injected"},
        {"Fuel Flow Delay", "45 sec"},
        {"Baro Display", "Millibars"},
        {"Full Fuel", "123.4"},
        {"Low fuel Warning", "0.5"},
        {"Endurance Warn ", "40 min"},
        {"Left Offset", "   12"},
        {"Right Offset", "    3"},
        {"Left K-Factor", "77000"},
        {"Right K-Factor", "76500"},
        {"OAT Calibration", "A=03 B=00 C=12"},
        {".", " "},
        {"Completed By:", "____________________"},
    };
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << i;
}

// The OAT probe decides only whether the calibration row is printed: the
// Tavmor probe's, with or without calibration codes in the unit's software.
TEST(SetupReport, CalibrationRowFollowsTheProbeAlone)
{
    struct Case {
        const char* family;
        const char* version;  // 93.06 has no calibration codes
        int probe;            // the OAT probe code
        bool calibration;
    };
    // Probe 0 gives the row for both families, and also for software 93.06.80, which reports no
    // codes; the other probe codes, known or not, give none.
    const Case cases[] = {
        {"VENTRIX", "94.01.01", 1, false},  {"VENTRIX", "94.01.01", 0, true},   {"MAVRODEK", "94.01.01", 2, false},
        {"MAVRODEK", "94.01.01", 0, true},  {"MAVRODEK", "93.06.80", 0, true},
        {"VENTRIX", "94.01.01", 9, false},  // a code without a row
    };
    // Every call starts from a new model, so no case sees the probe of the one before. Only the
    // setup2 block is read, because the labels alone are compared and not the values.
    const auto labels_for = [](const Case& c) {
        remcal cal;
        identify(cal, c.family, c.version);
        EXPECT_TRUE(cal.parse_setup2(wx(holding({{"OAT_type", c.probe}}).setup2_reply(cal.has_OAT_cal))));
        return labels_of(rows_of(report(cal)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.version + " probe " + std::to_string(c.probe));
        std::vector<std::string> labels = labels_for(c);
        const auto row = std::find(labels.begin(), labels.end(), "OAT Calibration");
        EXPECT_EQ(row != labels.end(), c.calibration);
        // Every other row is the family's, as with a probe of no calibration.
        if (row != labels.end())
            labels.erase(row);
        // The comparison uses probe 1, which prints no calibration row. Once that row is taken
        // out, the labels must be equal in number and order, so the probe can add this one row and
        // change nothing else.
        EXPECT_EQ(labels, labels_for(Case{c.family, c.version, 1, false}));
    }
}

// A field the unit reported without a value (dashes) has no value of this
// unit's in the model: the sheet to sign says so instead of printing what
// the model held before.
TEST(SetupReport, FieldsReportedWithoutAValuePrintAsNotReported)
{
    remcal cal;
    identify(cal, "MAVRODEK");
    UnitMemory unit = mavrodek_unit;
    // The first, complete read gives every field a value. Without it the test could not show that
    // the second read makes the old values disappear from the report.
    ASSERT_NO_FATAL_FAILURE(read(cal, unit));
    for (const char* field : {"loran_out", "K_factor_L", "OAT_type", "OAT_B_cal", "fuel_low"})
        unit.report_without_value(field);
    ASSERT_NO_FATAL_FAILURE(read(cal, unit));
    const std::vector<Row> rows = rows_of(report(cal));
    // Looks a row up by its exact label, trailing blank included. A missing row gives "(no row)",
    // so it cannot be mistaken for a field that was not reported.
    const auto value_of = [&](const std::string& label) {
        for (const Row& row : rows) {
            if (row.label == label)
                return row.value;
        }
        return std::string("(no row)");
    };
    EXPECT_EQ(value_of("Loran Output"), "not reported");
    EXPECT_EQ(value_of("Left K-Factor"), "not reported");
    // The fields next to the dashed ones keep their values: a field without a value must not shift
    // or clear its neighbours.
    EXPECT_EQ(value_of("Right K-Factor"), "76500");
    EXPECT_EQ(value_of("Low fuel Warning"), "not reported");
    EXPECT_EQ(value_of("Full Fuel"), "123.4");
    EXPECT_EQ(value_of("OAT Probe Type "), "not reported");
    // The probe may be the Tavmor: its calibration is printed, as reported.
    EXPECT_EQ(value_of("OAT Calibration"), "A=03 B=not reported C=12");
}

// A code the tables do not know must neither fail nor borrow another row's text; it is printed as
// its number, so 31 gives "31".
TEST(SetupReport, CodesWithoutARowPrintAsDigits)
{
    remcal cal;
    identify(cal, "VENTRIX");
    ASSERT_NO_FATAL_FAILURE(read(cal, holding({{"loran_in", 8}, {"loran_out", 9}, {"loran_baud", 4},
                                               {"fuel_units", 7}, {"eng_type", 3}, {"SSEC_type", 31},
                                               {"altim_type", 12}, {"fSys_type", 2}, {"OAT_type", 3},
                                               {"ABC_type", 2}, {"fDelay_type", 10}, {"SSM_type", 2}})));
    const std::vector<Row> rows = rows_of(report(cal));
    const std::vector<Row> expected = {
        {"Loran Input", "8"},      {"Loran Output", "9"},   {"Loran Baud Rate ", "4"},
        {"SSEC Type", "31"},       {"Engines", "3"},        {"OAT Probe Type ", "3"},
        {"SSM Status Type", "2"},  {"Fuel Units", "7"},     {"Fuel Filter Type", "2"},
        {"Fuel Flow Delay", "10"}, {"Altimeter Type", "12"}, {"K-Factor Type", "2"},
    };
    // The offset of 2 skips the part and serial number rows. The rows after the twelve codes are
    // not compared here.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i + 2], expected[i]) << i;
}

// Blanks typed at either end are kept, and an empty number still gets its row. Markup has to be
// escaped, or a typed "</td></table>" would close the table on the printed sheet.
TEST(SetupReport, TypedNumbersPrintAsTypedWithMarkupEscaped)
{
    remcal cal;
    identify(cal, "MAVRODEK");
    const std::pair<const char*, const char*> cases[] = {
        {"  123-456 A ", "  123-456 A "},
        {"", ""},
        {"<b>1</b>", "&lt;b&gt;1&lt;/b&gt;"},
        {"A&B \"7\"", "A&amp;B &quot;7&quot;"},
        {"</td></table>", "&lt;/td&gt;&lt;/table&gt;"},
    };
    for (const auto& [typed, printed] : cases) {
        const std::vector<Row> rows = rows_of(report(cal, typed, typed));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], (Row{"Part Number", printed}));
        EXPECT_EQ(rows[1], (Row{"Serial Number", printed}));
        // The row after the typed ones must still be the first setup row, which shows that the
        // typed text added or swallowed no row.
        EXPECT_EQ(rows[2].label, "Loran Input");
    }
}

// A long number with no blank wraps inside its column: a printed line may
// end between any two of its characters, but not inside what prints as one
// character; at a blank it may end anyway.
TEST(SetupReport, TypedNumbersMayEndALineBetweenAnyTwoCharacters)
{
    remcal cal;
    identify(cal, "VENTRIX");
    // In "A-7  B " the breaks stand between A, - and 7, but none is put beside a blank. An escaped
    // character such as &lt; counts as one and is not split, and neither is a letter with its
    // combining marks nor an emoji pair held together by a zero-width joiner.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"PN4", L"P<wbr>N<wbr>4"},
        {L"A-7  B ", L"A<wbr>-<wbr>7  B "},
        {L"<&>\"", L"&lt;<wbr>&amp;<wbr>&gt;<wbr>&quot;"},
        {L"\u0416\u0443\u043a", L"\u0416<wbr>\u0443<wbr>\u043a"},
        {L"e\u0301\u0323x", L"e\u0301\u0323<wbr>x"},
        {L"\u0915\u093E\u0916", L"\u0915\u093E<wbr>\u0916"},  // a spacing vowel sign
        {L"1\u20DD2", L"1\u20DD<wbr>2"},                          // an enclosing circle
        {L"a\U000E0100b", L"a\U000E0100<wbr>b"},                  // a variation selector
        {L"\U0001F469\u200D\U0001F527!", L"\U0001F469\u200D\U0001F527<wbr>!"},
        {L"7", L"7"},
    };
    for (const auto& [typed, html] : cases) {
        // Calls get_config directly, because the report() helper removes the very <wbr> marks this
        // test is about.
        std::unique_ptr<wxString> report(cal.get_config(typed, typed));
        // Both rows are searched for as one piece, so the part and the serial number must be
        // broken in the same way, with nothing between them.
        const wxString rows = wxString("<tr><td nowrap>Part Number</td><td>") + html +
                              "</td>\n<tr><td nowrap>Serial Number</td><td>" + html + "</td>\n";
        EXPECT_NE(report->Find(rows), wxNOT_FOUND) << wxString(typed).utf8_str() << "\n" << report->utf8_str();
    }
}

TEST(SetupReport, SignOffRowsEndWithTheLocalDateAndTime)
{
    remcal cal;
    identify(cal, "VENTRIX");
    // Formats a time as the report is expected to: local time, in the date and time style of the
    // current locale.
    auto stamp = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        char text[64];
        std::strftime(text, sizeof text, "%x %X", &local);
        return std::string(text);
    };
    // The clock may move on while the report is made, so the time is taken before and after it.
    const std::time_t before = std::time(nullptr);
    const std::string html = report(cal);
    const std::time_t after = std::time(nullptr);

    EXPECT_NE(html.find("<tr><td nowrap>.</td><td> </td>\n"), std::string::npos);
    const std::vector<Row> rows = rows_of(html);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().label, "Date:");
    bool matches = false;
    // Tries every second from before to after, both included; the printed date has to equal one of
    // them.
    for (std::time_t t = before; t <= after; ++t)
        matches = matches || rows.back().value == stamp(t);
    EXPECT_TRUE(matches) << rows.back().value;
}

// The builder is static and needs no model. Each row ends with a newline, which rows_of depends on
// to find the end of the value.
TEST(SetupReport, RowBuilder)
{
    EXPECT_EQ(remcal::bld_html_cfg(".", " "), "<tr><td nowrap>.</td><td> </td>\n");
    EXPECT_EQ(remcal::bld_html_cfg("Engines", "Twin"), "<tr><td nowrap>Engines</td><td>Twin</td>\n");
}

}  // namespace
