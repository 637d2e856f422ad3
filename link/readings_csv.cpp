/*
 * Turns stored live frames into CSV text, either as one string or streamed into a file.
 * ReadingsCsvPieces does the walking: its first call yields the header, and later calls copy a
 * batch of frames out of the store and format each as a row. The whole-string and file-saving
 * functions both drive that same object, so their output matches. Header and rows loop over the
 * same table of readings, which keeps the columns aligned.
 */
#include "readings_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "atomic_file.h"
#include "remcal.h"

std::string iso_time(long long utc_ms, int offset_minutes)
{
    const long long local_ms = utc_ms + offset_minutes * 60000LL;
    // Rounds down, not toward zero, so that millis stays within 0 to 999 before 1970: -1 ms gives
    // second -1 and 999 ms. The day number below is rounded the same way.
    const long long seconds = local_ms >= 0 ? local_ms / 1000 : -((-local_ms + 999) / 1000);
    const int millis = static_cast<int>(local_ms - seconds * 1000);
    // Civil date of the day number (proleptic Gregorian).
    long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const long long in_day = seconds - days * 86400;
    // Counts days from 1 March of year 0, so a leap day falls at the end of its counting year. Day
    // 0 becomes 719468: era 4, year 369, day 306, month index 10, which is 1 January 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    const long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long month_index = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    const long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    // The sign is printed separately, so -90 minutes gives "-01:30".
    const int offset = std::abs(offset_minutes);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", year, month, day,
                  static_cast<int>(in_day / 3600), static_cast<int>(in_day / 60 % 60), static_cast<int>(in_day % 60),
                  millis, offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

std::string csv_field(const std::string& text)
{
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return text;
    std::string out = "\"";
    for (const char ch : text) {
        out += ch;
        if (ch == '"')
            out += '"';
    }
    return out + "\"";
}

std::string readings_csv_header()
{
    std::string row = "time";
    for (std::size_t i = 0; i < live_reading_count; ++i) {
        const LiveReadingInfo& reading = live_reading(i);
        const wxString name = reading_name(reading);
        const wxString unit = reading_unit(reading);
        row += "," + csv_field((unit.empty() ? name : name + " (" + unit + ")").utf8_string());
        row += "," + csv_field((name + " fault").utf8_string());
    }
    return row + "\r\n";
}

std::string readings_csv_row(const LiveFrame& frame, const WallClock& wall, const remcal& texts)
{
    std::string row = iso_time(frame.utc_ms, wall.utc_offset_minutes(frame.utc_ms));
    for (std::size_t i = 0; i < live_reading_count; ++i) {
        const LiveReadingInfo& reading = live_reading(i);
        std::string value;
        std::string fault;
        if (frame.has_reading(i)) {
            if (!reading.is_number()) {
                value = frame.text_reading(i).utf8_string();
            } else if (frame.fault(i) >= 0) {
                // Fault 0 is a real fault; only a negative number means none.
                fault = recorded_fault_text(texts, frame.fault(i)).utf8_string();
            } else {
                value = reading_value_text(reading, frame.values[i]).utf8_string();
            }
        }
        // Both fields are added even when empty, or later readings would slide under the wrong
        // headings.
        row += "," + csv_field(value) + "," + csv_field(fault);
    }
    return row + "\r\n";
}

// The end is fixed here, so frames added during a long save cannot prolong it.
ReadingsCsvPieces::ReadingsCsvPieces(const LiveStore& store, const WallClock& wall_clock)
    : frames(store), wall(wall_clock), texts(std::make_unique<remcal>()), end(store.frames_added()),
      next(store.first_kept())
{
}

// Defined here because deleting the remcal needs its full type, which the header only declares.
ReadingsCsvPieces::~ReadingsCsvPieces() = default;

bool ReadingsCsvPieces::operator()(std::string& piece)
{
    piece.clear();
    if (!header_given) {
        header_given = true;
        piece = readings_csv_header();
        return true;
    }
    // Also keeps the unsigned subtraction below from wrapping.
    if (next >= end)
        return false;
    // A few thousand frames at a time, so that the serial thread never
    // waits for the whole store; frames dropped meanwhile are skipped.
    chunk.clear();
    const unsigned long long first = frames.copy(next, static_cast<std::size_t>(std::min(end - next, 4096ULL)), chunk);
    if (chunk.empty())
        return false;
    for (const LiveFrame& frame : chunk)
        piece += readings_csv_row(frame, wall, *texts);
    // Continues from the first frame actually copied, which may lie beyond the one asked for.
    next = first + chunk.size();
    return true;
}

std::string readings_csv(const LiveStore& store, const WallClock& wall)
{
    ReadingsCsvPieces pieces(store, wall);
    std::string csv;
    for (std::string piece; pieces(piece);)
        csv += piece;
    return csv;
}

bool save_readings_csv(const LiveStore& store, const std::string& path, std::string* error, const WallClock& wall)
{
    ReadingsCsvPieces pieces(store, wall);
    // Passed by reference because the unique_ptr member makes the object uncopyable.
    return replace_file_whole(path, std::ref(pieces), error);
}
