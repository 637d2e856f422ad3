/*
 * Builds the text of traffic log entries. traffic_entry joins a moment, a mark and the escaped
 * text into one line; the caller takes the moment from local_stamp_now beforehand. The functions
 * share no state.
 */
#include "traffic_line.h"

#include <chrono>
#include <cstdio>

#include "line_bytes.h"

namespace {

const char* mark_text(TrafficMark mark)
{
    switch (mark) {
    case TrafficMark::sent: return "->";
    case TrafficMark::received: return "<-";
    case TrafficMark::note: return "--";
    }
    return "??";
}

}  // namespace

LocalStamp local_stamp_now()
{
    using namespace std::chrono;
    // One clock reading gives both parts, so they belong together: 1500 ms becomes second 1 and
    // millisecond 500.
    const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    LocalStamp stamp;
    localtime_r(&seconds, &stamp.time);
    stamp.millisecond = static_cast<int>(ms % 1000);
    return stamp;
}

std::string printable_traffic(const wxString& text)
{
    std::string out;
    for (const char c : line_bytes(text)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '\\': out += "\\\\"; continue;
        case '\r': out += "\\r"; continue;
        case '\n': out += "\\n"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            // Holds four characters and the NUL. The unsigned byte keeps the number to two digits:
            // 0xE9 gives \xE9, where a negative char would widen to eight.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

wxString without_line_end(const wxString& line)
{
    return line.EndsWith("\r\n") ? line.Left(line.length() - 2) : line;
}

std::string traffic_entry(const LocalStamp& when, TrafficMark mark, const wxString& text)
{
    char stamp[40];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &when.time);
    // strftime's length leaves out its NUL, so the milliseconds start on it; 7 ms reads .007.
    std::snprintf(stamp + length, sizeof stamp - length, ".%03d", when.millisecond);
    return std::string(stamp) + ' ' + mark_text(mark) + ' ' + printable_traffic(text) + '\n';
}
