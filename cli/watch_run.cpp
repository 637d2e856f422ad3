#include "watch_run.h"

#include <vector>

#include "c_format.h"
#include "exit_status.h"
#include "live_data_request.h"
#include "readings_csv.h"
#include "remcal.h"
#include "stop_signals.h"
#include "watch_screen.h"

namespace {

// How often the watch looks for a frame when the link hands nothing over.
constexpr int poll_ms = 20;

}  // namespace

BenchOutcome watch_live(SerialThread& link, ConsoleDisplay& display, LiveRecorder& recorder, const LiveStore& store,
                        const LinkClock& clock, const BenchSession::Hooks& hooks, const WatchPlan& plan)
{
    const remcal texts;
    const WallClock& wall = system_wall_clock();
    request_live_data(link);
    if (hooks.progress)
        hooks.progress("waiting for the unit's live data");
    bool printed_any = false;
    const auto print = [&](const std::string& text) { return std::fputs(text.c_str(), plan.out) >= 0; };
    if (!plan.redraw && !print(readings_csv_header().substr(0, readings_csv_header().size() - 2) + "\n"))
        return {exit_usage, "cannot write the standard output"};

    Stopwatch watched(clock);
    watched.Start();
    const unsigned long long first_frame = store.frames_added();
    unsigned long long next = first_frame;
    std::vector<LiveFrame> fresh;
    // Prints the frames recorded since the last print; false when the
    // output cannot be written.
    const auto print_fresh = [&]() {
        fresh.clear();
        next = store.copy(next, 1000, fresh) + fresh.size();
        if (fresh.empty())
            return true;
        bool written = true;
        // On a terminal only the newest frame is worth drawing.
        if (plan.redraw) {
            written = print((printed_any ? "" : "\x1b[2J") + redrawn(watch_screen(fresh.back(), wall, texts)));
            printed_any = true;
        } else {
            for (const LiveFrame& frame : fresh)
                written = written && print(watch_line(frame, wall, texts));
        }
        return written && std::fflush(plan.out) == 0;
    };
    BenchOutcome outcome;
    bool port_closed = false;
    for (;;) {
        display.apply_pending();
        if (!print_fresh()) {
            outcome = {exit_usage, "cannot write the standard output"};
            break;
        }
        if (const int signal_number = hooks.stop_signal(); signal_number != 0) {
            outcome = {exit_for_signal(signal_number),
                       "stopped (" + std::string(stop_signal_name(signal_number)) + ") while watching"};
            break;
        }
        if (!link.is_port_open()) {
            port_closed = true;
            outcome = {exit_no_unit, "the port closed while watching: the serial device has gone"};
            break;
        }
        if (plan.seconds >= 0 && watched.Time() >= static_cast<long long>(plan.seconds * 1000)) {
            // A bench script must tell a unit that never streamed from a watch that went well.
            if (store.frames_added() == first_frame)
                outcome = {exit_no_unit, "no live data came from the unit in " + c_format("%g", plan.seconds).ToStdString() + " s"};
            break;
        }
        hooks.idle(poll_ms);
    }
    // Recording ends before the link does, which still hands over the rest
    // of the round under way; the frames recorded since the last print are
    // printed, so that the output and the file hold the same.
    recorder.finish(port_closed ? LiveRecorder::RoundUnderWay::kept : LiveRecorder::RoundUnderWay::dropped);
    if (outcome.status != exit_usage && !print_fresh())
        outcome = {exit_usage, "cannot write the standard output"};
    return outcome;
}
