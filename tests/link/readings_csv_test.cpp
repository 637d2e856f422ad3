// The readings' CSV: a header naming every reading of the "diag" page, one
// row a frame with its local time and offset, values as the page writes
// them whatever the locale, fault texts in place of a faulty value, and
// fields quoted as RFC 4180 has them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comma_locale.h"
#include "file_text.h"
#include "live_readings.h"
#include "readings_csv.h"
#include "remcal.h"
#include "scratch_folder.h"

namespace {

// A clock with one fixed offset for every instant, so the expected local times hold in any time
// zone the test runs in. Its own time of 0 does not reach the rows: they take their time from the
// frame's utc_ms.
class OffsetWall : public WallClock {
public:
    explicit OffsetWall(int offset) : minutes(offset) {}
    long long utc_ms() const override { return 0; }
    int utc_offset_minutes(long long) const override { return minutes; }
    int minutes;
};

// The index of a reading, shared by a frame's values and faults and by the CSV's pairs of columns.
std::size_t place(Show target)
{
    return static_cast<std::size_t>(live_reading_index(target));
}

// Splits one CR LF ended row of RFC 4180 fields.
std::vector<std::string> fields_of(const std::string& row)
{
    // Starting with one empty field means n separating commas give n + 1 fields, and an empty row
    // still gives one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char ch = row[i];
        if (quoted) {
            // Must come before the test for a closing quote: a doubled quote inside quotes stands
            // for one, and the extra step skips its twin. In "say ""hi""" the last three quotes
            // are such a pair and then the closing one.
            if (ch == '"' && i + 1 < row.size() && row[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                fields.back() += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            // Added at the comma, not at the next character, so a row that ends in a comma keeps
            // its empty last field.
            fields.emplace_back();
        } else if (ch == '\r' && i + 2 == row.size() && row[i + 1] == '\n') {
            // CR LF ends the row just as its last two characters; a CR anywhere else stays in the
            // field as data.
            break;
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

// A frame with every line in, each reading valid.
LiveFrame whole_frame()
{
    LiveFrame frame;
    // One bit for each line, all set: three lines would give 0b111, or 7.
    frame.lines = (1u << live_line_count) - 1;
    frame.utc_ms = 1'765'843'323'456LL;  // 2025-12-16 00:02:03.456 UTC
    // No fault is -1, because 0 is itself a fault code.
    for (signed char& fault : frame.faults)
        fault = -1;
    const std::string switches = "1 0 ", gains = "050 120";
    std::copy(switches.begin(), switches.end(), frame.switches);
    std::copy(gains.begin(), gains.end(), frame.gains);
    return frame;
}

TEST(ReadingsCsv, TimesAreLocalWithMillisecondsAndTheirOffset)
{
    EXPECT_EQ(iso_time(1'765'843'323'456LL, 0), "2025-12-16T00:02:03.456+00:00");
    EXPECT_EQ(iso_time(1'765'843'323'456LL, 60), "2025-12-16T01:02:03.456+01:00");
    // Across midnight backwards, and half-hour zones.
    EXPECT_EQ(iso_time(1'765'843'323'456LL, -330), "2025-12-15T18:32:03.456-05:30");
    // The leap day of a century year that has one, as 2000 divides by 400.
    EXPECT_EQ(iso_time(951'782'400'000LL, 0), "2000-02-29T00:00:00.000+00:00");
    EXPECT_EQ(iso_time(0, 0), "1970-01-01T00:00:00.000+00:00");
}

TEST(ReadingsCsv, TheHeaderNamesEachReadingOfThePageWithItsUnitAndItsFault)
{
    const std::vector<std::string> header = fields_of(readings_csv_header());
    // The time, then a value and a fault column for each reading: reading i has its value at 1 +
    // 2i and its fault at 2 + 2i, so IAS, at index 1, has columns 3 and 4.
    ASSERT_EQ(header.size(), 1 + 2 * live_reading_count);
    EXPECT_EQ(header[0], "time");
    const std::vector<std::string> some(header.begin() + 1, header.begin() + 5);
    EXPECT_EQ(some, (std::vector<std::string>{"PALT (Feet)", "PALT fault", "IAS (Knots)", "IAS fault"}));
    const auto named = [&](Show target) { return header[1 + 2 * place(target)]; };
    EXPECT_EQ(named(Show::set_MACH), "MACH");
    EXPECT_EQ(named(Show::set_LFF), "L. FF (gal/hr)");
    EXPECT_EQ(named(Show::set_BnP), "B-P (Feet)");
    EXPECT_EQ(named(Show::set_OXv), "(OX) S4 (mv)");
    EXPECT_EQ(named(Show::set_ADSTv), "(ADST) S6 (mv)");
    EXPECT_EQ(named(Show::set_IASf), "Airspeed (Hz)");
    EXPECT_EQ(named(Show::set_gain_d), "P&I Gain");
    EXPECT_EQ(header.back(), "P&I Gain fault");
}

// Rows are made at an offset of 60 minutes and split at once, so the tests compare fields with
// their quotes already taken off.
class ReadingsCsvRows : public CommaLocale {
protected:
    std::vector<std::string> row_of(const LiveFrame& frame) const
    {
        return fields_of(readings_csv_row(frame, OffsetWall(60), texts));
    }
    std::string value(const std::vector<std::string>& row, Show target) const { return row[1 + 2 * place(target)]; }
    std::string fault(const std::vector<std::string>& row, Show target) const { return row[2 + 2 * place(target)]; }
    remcal texts;
};

TEST_F(ReadingsCsvRows, ValuesAreThePagesWithAPointWhateverTheLocale)
{
    LiveFrame frame = whole_frame();
    // The text shows each reading's own format: TAS is cut to a whole number, not rounded (155.9
    // gives 155), while OAT keeps its decimal even at -12.0.
    const struct {
        Show target;
        float value;
        const char* text;
    } cases[] = {
        {Show::set_PALT, 12500.0f, "12500"},   {Show::set_IAS, 142.3f, "142.3"}, {Show::set_TAS, 155.9f, "155"},
        {Show::set_MACH, 0.234f, "0.234"},     {Show::set_OAT_text, -12.0f, "-12.0"},
        {Show::set_LFF, 12.3f, "12.3"},        {Show::set_LKF, 77000.0f, "77000"},
        {Show::set_BARO, 29.92f, "29.92"},     {Show::set_BnP, -250.0f, "-250"},
        {Show::set_OXv, -40.0f, "-40"},        {Show::set_PALTf, 31000.0f, "31000"},
    };
    // All values go into one frame before the row is made, so a value written in another reading's
    // column would show.
    for (const auto& each : cases)
        frame.values[place(each.target)] = each.value;
    const std::vector<std::string> row = row_of(frame);
    ASSERT_EQ(row.size(), 1 + 2 * live_reading_count);
    EXPECT_EQ(row[0], "2025-12-16T01:02:03.456+01:00");
    for (const auto& each : cases) {
        EXPECT_EQ(value(row, each.target), each.text) << reading_name(live_reading(place(each.target)));
        EXPECT_EQ(fault(row, each.target), "");
    }
    // Blanks at either end are the unit's: kept, in quotes.
    EXPECT_EQ(value(row, Show::set_switch_d), "1 0 ");
    // Looked for in the raw row, since fields_of has removed the quotes.
    EXPECT_NE(readings_csv_row(frame, OffsetWall(60), texts).find(",\"1 0 \","), std::string::npos);
    EXPECT_EQ(value(row, Show::set_gain_d), "050 120");
}

TEST_F(ReadingsCsvRows, AFaultHasItsTextAndNoValueAndALineNotComeLeavesItsReadingsEmpty)
{
    LiveFrame frame = whole_frame();
    // A value is set beside the fault, so the empty field below comes from the fault and not from
    // a lack of data.
    frame.values[place(Show::set_IAS)] = 99.0f;
    frame.faults[place(Show::set_IAS)] = 10;
    // Codes with no text of their own keep their number.
    frame.faults[place(Show::set_VSP)] = 77;  // past the texts
    frame.faults[place(Show::set_TAS)] = 33;  // a row that reads only "fault"
    frame.faults[place(Show::set_PALT)] = 0;  // the unit's generic fault
    // Clears the analog line's bit alone; OATv comes with that line, so both its fields must be
    // empty though its fault is still -1.
    frame.lines &= static_cast<unsigned char>(~(1u << static_cast<unsigned>(LiveLine::analog)));
    const std::vector<std::string> row = row_of(frame);
    EXPECT_EQ(value(row, Show::set_IAS), "");
    EXPECT_EQ(fault(row, Show::set_IAS), texts.get_fault_str(10).ToStdString());
    // Spelled out as well as looked up, so a change to the text table itself fails here.
    EXPECT_EQ(fault(row, Show::set_IAS), "IAS < 100 knots");
    EXPECT_EQ(fault(row, Show::set_VSP), "fault 77");
    EXPECT_EQ(fault(row, Show::set_TAS), "fault 33");
    EXPECT_EQ(fault(row, Show::set_PALT), "fault");
    EXPECT_EQ(value(row, Show::set_OATv), "");
    EXPECT_EQ(fault(row, Show::set_OATv), "");
    // Its line did come, so a zero is written as 0 and not left empty.
    EXPECT_EQ(value(row, Show::set_LFFf), "0");
}

TEST(ReadingsCsv, QuotesWhatWouldSplitOrLoseAField)
{
    // A blank calls for quotes at either end of a field, not in its middle, and an empty field
    // needs none.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},       {"", ""},
        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""}, {" 12", "\" 12\""}, {"12 ", "\"12 \""}, {"1 2", "1 2"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(csv_field(each.text), each.field) << each.text;
}

TEST(ReadingsCsv, SavesTheHeaderAndEveryFrameKeptOverTheFileWhole)
{
    // Room for three of the five frames: 12500 and 12501 drop out, and 12502 to 12504 stay.
    LiveStore store(3);
    for (int i = 0; i < 5; ++i) {
        LiveFrame frame = whole_frame();
        frame.utc_ms += i * 200;
        frame.values[place(Show::set_PALT)] = static_cast<float>(12500 + i);
        store.append(frame);
    }
    ScratchFolder folder;
    const std::string path = folder.file("readings.csv");
    std::string error;
    ASSERT_TRUE(save_readings_csv(store, path, &error, OffsetWall(0))) << error;
    const std::string text = read_file(path);
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        // Has to end the test at once: npos + 2 wraps round to 1, and the loop would go on without
        // end.
        ASSERT_NE(end, std::string::npos) << "every row ends CR LF";
        rows.push_back(text.substr(start, end + 2 - start));
        start = end + 2;
    }
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], readings_csv_header());
    // The three newest, oldest first.
    EXPECT_EQ(fields_of(rows[1])[1], "12502");
    EXPECT_EQ(fields_of(rows[3])[1], "12504");
    // The last frame is 4 * 200 ms after the first: 03.456 s becomes 04.256 s.
    EXPECT_EQ(fields_of(rows[3])[0], "2025-12-16T00:02:04.256+00:00");

    // A store of many pieces' frames is written whole, in order.
    LiveStore large(10000);
    // Fewer frames than the store holds, so none is dropped and the file has 9000 rows and the
    // header.
    for (int i = 0; i < 9000; ++i) {
        LiveFrame frame = whole_frame();
        frame.utc_ms += i * 200LL;
        large.append(frame);
    }
    ASSERT_TRUE(save_readings_csv(large, path, &error, OffsetWall(0))) << error;
    const std::string saved = read_file(path);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 9001);
    // Compared inside EXPECT_TRUE, so a failure does not print both long texts.
    EXPECT_TRUE(saved == readings_csv(large, OffsetWall(0)));

    // The folder does not exist, so the save must return false and name the path in its error.
    EXPECT_FALSE(save_readings_csv(store, folder.file("no/such/folder/readings.csv"), &error, OffsetWall(0)));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

}  // namespace
