// The live readings of the "diag" page, each described once: the line it
// comes in, its row's caption and trailing part, how the model's value and
// fault code are read and how the value is written. The dispatcher shows
// the readings from this table, the notebook captions its rows from it, the
// recorder keeps them, and the readings' CSV and the trend page name them by
// it. One entry per live reading, in the order of Show.
#pragma once

#include <cstddef>
#include <vector>
#include <wx/string.h>

#include "link_display.h"

class remcal;

// The five live lines, in the order the unit sends them.
enum class LiveLine : unsigned char { master, master2, master3, analog, digital, count };
constexpr std::size_t live_line_count = static_cast<std::size_t>(LiveLine::count);

// The line a "list" row shows (set_master1 ... set_digital); count for any
// other target.
LiveLine live_line_of_row(Show raw_row);
// Decodes `line` of kind `kind` into `cal` (the caller holds its lock as it
// needs): true when the model took it.
bool parse_live_line(remcal& cal, LiveLine kind, const wxString& line);

struct LiveReadingInfo {
    Show target;        // its row on the "diag" page
    LiveLine line;      // the line that brings it
    const char* caption;  // the row's caption, spaces included: " PALT:  "
    const char* tail;     // what the row shows after the text: " mv", or ""
    // A number, read with its fault code (none: `fault` is null), written
    // with `format` (a printf conversion; whole numbers truncated toward
    // zero when not `is_float`) and followed on the page by `suffix`.
    float (*value)(const remcal&);
    int (*fault)(const remcal&);
    const char* format;
    bool is_float;
    const char* suffix;
    // A text as the unit sent it (the switches and gains): `value` is null.
    wxString (*text)(const remcal&);

    bool is_number() const { return value != nullptr; }
};

// By place among the live readings (live_reading_index).
const LiveReadingInfo& live_reading(std::size_t index);
// Every entry whole and in the order of Show, and each line's readings
// together in the order the page shows them.
bool every_live_reading_in_place();

// The readings as the "diag" page shows them, by place among the live
// readings: its "AIR/FUEL DATA" column top to bottom, then its "INPUTS".
const std::vector<std::size_t>& diag_page_order();

// "PALT", "L. FF", "(OX) S4": the caption without its colon and spaces.
wxString reading_name(const LiveReadingInfo& reading);
// "Feet", "gal/hr", "mv"; empty for MACH, the switches and the gains.
wxString reading_unit(const LiveReadingInfo& reading);

// A whole reading's value: the fraction dropped, toward zero; a value
// beyond int's range (which no field of the unit can carry) stops at its end
// rather than being undefined.
int truncated_reading(float value);
// The number as the page writes it, without its padding or unit: "142.3",
// "12500", "0.234", whatever the desktop's locale.
wxString reading_value_text(const LiveReadingInfo& reading, float value);
// The row's text as the dispatcher hands it over: the fault's text when
// the model's fault code for it is 0 or more, otherwise the value with its
// suffix (the text of a text reading).
wxString reading_page_text(const remcal& cal, const LiveReadingInfo& reading);
// A recorded fault as the CSV and the trend page name it: the fault's text,
// or "fault 77" for a code with no text of its own (past the table, or a
// row that reads only "fault"), so that the code is kept; code 0 is the
// unit's generic "fault".
wxString recorded_fault_text(const remcal& texts, int code);
