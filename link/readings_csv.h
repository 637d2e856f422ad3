// The live readings recorded, as CSV (RFC 4180, UTF-8, lines ended CR LF):
// a header row, then one row a frame: its time (ISO 8601, local time with
// milliseconds and the offset from UTC), then for each reading of the
// "diag" page its value as the page writes it (never the locale's decimal
// separator) and its fault text, empty when the reading is valid. A reading
// whose line did not come in the frame, or that has a fault, has no value.
// File > Save Readings and `quorvex-cli watch --csv` write the same.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "live_store.h"
#include "wall_clock.h"

class remcal;

// "2026-12-16T01:02:03.456+01:00".
std::string iso_time(long long utc_ms, int offset_minutes);
// A field as it goes into a row: quoted (its quotes doubled) when it holds a
// comma, a quote, a line end, or blanks at either end, which a spreadsheet
// would otherwise drop.
std::string csv_field(const std::string& text);

// The header row: "time", then "PALT (Feet)", "PALT fault" and so on; CR LF
// ended.
std::string readings_csv_header();
// One frame's row, CR LF ended; `texts` gives the fault texts.
std::string readings_csv_row(const LiveFrame& frame, const WallClock& wall, const remcal& texts);
// The CSV piece by piece, for a file written as it is made: the header,
// then the rows of a few thousand frames at a time, of the frames the store
// kept when it was made (those dropped meanwhile left out).
class ReadingsCsvPieces {
public:
    // Both outlive it.
    ReadingsCsvPieces(const LiveStore& store, const WallClock& wall);
    ~ReadingsCsvPieces();
    // The next piece into `piece`; false once there is none.
    bool operator()(std::string& piece);

private:
    const LiveStore& frames;
    const WallClock& wall;
    std::unique_ptr<const remcal> texts;  // the fault texts
    bool header_given = false;
    unsigned long long end, next;
    std::vector<LiveFrame> chunk;
};

// The header and every frame the store keeps, oldest first.
std::string readings_csv(const LiveStore& store, const WallClock& wall = system_wall_clock());

// Writes readings_csv into `path` piece by piece, replacing the file whole
// (never half of it); false with *error saying why ("FILE: reason").
bool save_readings_csv(const LiveStore& store, const std::string& path, std::string* error,
                       const WallClock& wall = system_wall_clock());
