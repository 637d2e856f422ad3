// `quorvex-cli watch`: once the unit is identified, its live data asked for
// as the window's Diag asks, and each frame recorded printed as it comes,
// until the time given has passed, a stop signal has come (Ctrl-C) or the
// port has closed. Recording ends before it returns: the store then holds
// the frames printed, whole rounds, and the CSV written afterwards the same.
#pragma once

#include <cstdio>
#include <functional>

#include "bench_session.h"
#include "live_recorder.h"
#include "live_store.h"

struct WatchPlan {
    double seconds = -1;   // negative: until stopped
    bool redraw = false;   // a terminal: one screen redrawn, else one CSV line a frame
    std::FILE* out = stdout;
};

// exit_ok when the time given has passed; the signal's status
// (exit_for_signal) when one stopped it; exit_no_unit when the port closed,
// or when the time given passed without a frame; exit_usage when the output
// could not be written.
BenchOutcome watch_live(SerialThread& link, ConsoleDisplay& display, LiveRecorder& recorder, const LiveStore& store,
                        const LinkClock& clock, const BenchSession::Hooks& hooks, const WatchPlan& plan);
