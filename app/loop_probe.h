// How responsive the window is: when QUORVEX_LOOP_PROBE names a file, a timer
// asks the event loop for a tick every 10 ms and, once a second, appends a
// line to the file with the worst lateness of that second (a tick still
// overdue when the line is written counts as late by that much):
//   <seconds since start> worst_ms <milliseconds> ticks <count>
// A tick comes late by as long as the event loop was busy elsewhere (applying
// the unit's readings, drawing), so this is the longest the technician
// could have waited for the window to react. Used by the benchmarks.
#pragma once

#include <memory>

#include <wx/string.h>

class LoopProbe {
public:
    virtual ~LoopProbe() = default;
};

// Starts the probe, until the returned object is destroyed.
std::unique_ptr<LoopProbe> start_loop_probe(const wxString& path);
