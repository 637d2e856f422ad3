// One entry of the traffic log as a line of text: the local time to the
// millisecond, a mark for what it is, and the line or event itself:
//
//   2026-12-16 01:02:03.456 -> ~VER
//   2026-12-16 01:02:03.789 <- ~VER=...
//   2026-12-16 01:02:04.001 -- COM3 /dev/ttyUSB0 opened at 9600 baud
#pragma once

#include <ctime>
#include <string>
#include <wx/string.h>

enum class TrafficMark {
    sent,      // "->": a line written to the port
    received,  // "<-": a line from the unit
    note,      // "--": an event of the port
};

// A moment of the local clock, to the millisecond.
struct LocalStamp {
    std::tm time{};
    int millisecond = 0;  // 0 to 999
};
LocalStamp local_stamp_now();

// The text as printable ASCII on one line, each character taken as the byte
// the port moves (see line_bytes.h). A backslash is doubled, CR, LF and tab
// read \r, \n and \t, and every other byte outside ' ' to '~' reads \xNN:
// whatever a unit sends, one entry stays one line and reads back
// unambiguously.
std::string printable_traffic(const wxString& text);

// The line as the traffic log and the raw-traffic page show it: a command
// line without the CR LF it carries as its end (that is where the line
// ends, not part of what it says), a received line or a remark as it is.
wxString without_line_end(const wxString& line);

// The entry with its line end: "2026-12-16 01:02:03.456 -> ~VER\n".
std::string traffic_entry(const LocalStamp& when, TrafficMark mark, const wxString& text);
