/*
 * Formats one live frame as text and prints nothing itself. watch_screen lays out plain rows made
 * by row_of, and redrawn then adds the control sequences; watch_line instead adapts a CSV row.
 * Nothing is kept between calls.
 */
#include "watch_screen.h"

#include <algorithm>
#include <vector>

#include "readings_csv.h"
#include "remcal.h"

namespace {

// The reading's row as the "diag" page shows it.
std::string row_of(const LiveFrame& frame, std::size_t index, const remcal& texts)
{
    const LiveReadingInfo& reading = live_reading(index);
    std::string text = reading.caption;
    // The order matters: a missing reading, a text reading and a fault each return before the
    // value is formatted as a number.
    if (!frame.has_reading(index))
        return text + "-";
    if (!reading.is_number())
        return text + frame.text_reading(index).utf8_string();
    if (frame.fault(index) >= 0)
        return text + texts.get_fault_str(frame.fault(index)).utf8_string();
    const wxString unit = reading_unit(reading);
    return text + reading_value_text(reading, frame.values[index]).utf8_string() + (unit.empty() ? "" : " " + unit.utf8_string());
}

}  // namespace

std::string watch_screen(const LiveFrame& frame, const WallClock& wall, const remcal& texts)
{
    std::vector<std::string> left, right;
    for (const std::size_t i : diag_page_order()) {
        // Relies on LiveLine's order: analog and the lines after it go right.
        const bool input = live_reading(i).line >= LiveLine::analog;
        (input ? right : left).push_back(row_of(frame, i, texts));
    }
    std::size_t width = 0;
    for (const std::string& row : left)
        width = std::max(width, row.size());
    std::string screen = iso_time(frame.utc_ms, wall.utc_offset_minutes(frame.utc_ms)) +
                         "  live readings (Ctrl-C ends)\n\n";
    for (std::size_t row = 0; row < std::max(left.size(), right.size()); ++row) {
        std::string line = row < left.size() ? left[row] : std::string();
        // width is the longest left row, so at least 4 spaces are added: with width 20, a 14-byte
        // row gets 10.
        if (row < right.size())
            line += std::string(width + 4 - line.size(), ' ') + right[row];
        screen += line + "\n";
    }
    return screen;
}

std::string redrawn(const std::string& screen)
{
    std::string out = "\x1b[H";
    std::size_t start = 0;
    for (std::size_t end = screen.find('\n'); end != std::string::npos; end = screen.find('\n', start)) {
        // Clearing to the line's end removes what a longer earlier row left there.
        out += screen.substr(start, end - start) + "\x1b[K\n";
        start = end + 1;
    }
    return out + "\x1b[J";
}

std::string watch_line(const LiveFrame& frame, const WallClock& wall, const remcal& texts)
{
    std::string row = readings_csv_row(frame, wall, texts);
    // Only a CRLF at the very end is replaced; a row without one passes unchanged.
    if (row.size() >= 2 && row.compare(row.size() - 2, 2, "\r\n") == 0)
        row.replace(row.size() - 2, 2, "\n");
    return row;
}
