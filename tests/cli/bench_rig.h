// The command line's session on a scripted unit on a pseudo-terminal, as
// quorvex-cli runs it: the serial link is driven one pass at every poll of
// a wait, and the clock moves on by the poll's time, so that the time
// limits are tested without waiting for them. The unit's time is the
// session's: a write takes its time on the clock the limits are measured on.
// As in quorvex-cli, the link's display is the live data's recorder, which
// hands every change on to the console's.
#pragma once

#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "bench_session.h"
#include "console_display.h"
#include "fake_clock.h"
#include "fake_wall.h"
#include "live_recorder.h"
#include "live_store.h"
#include "remcal.h"
#include "scripted_unit.h"
#include "serial.h"

struct BenchRig {
    explicit BenchRig(UnitScript script = UnitScript())
        : unit(std::move(script), [this] { return SimClock::time_point(std::chrono::milliseconds(clock.now_ms())); })
    {
        unit.line().point_com('1');
        link = std::make_unique<SerialThread>(&recorder, &cal, BenchSession::new_unit_command, clock);
        // As the running thread posts it once its loop starts.
        display.post_command(BenchSession::new_unit_command);
        hooks.idle = [this](int ms) { idle(ms); };
        hooks.stop_signal = [this] { return stop_signal; };
        session = std::make_unique<BenchSession>(*link, display, cal, clock, hooks);
    }

    // One poll's time: a pass of the link, the unit's answers.
    void idle(int ms)
    {
        link->run_pass();
        unit.serve();
        clock.advance(ms);
        if (on_idle)
            on_idle();
    }

    // The unit identified at 9600 baud and its setup read.
    void read_unit()
    {
        link->hold_rate();
        const BenchOutcome identified = session->identify('1', 9600);
        ASSERT_TRUE(identified.ok()) << identified.message;
        const BenchOutcome read = session->read_setup();
        ASSERT_TRUE(read.ok()) << read.message;
    }

    FakeClock clock;
    FakeWall wall{clock};  // moves with the session's time
    ConsoleDisplay display;
    LiveStore live_frames{2000};
    LiveRecorder recorder{display, live_frames, clock, wall};
    remcal cal;
    ScriptedUnit unit;
    std::unique_ptr<SerialThread> link;
    BenchSession::Hooks hooks;
    std::unique_ptr<BenchSession> session;
    std::function<void()> on_idle;
    int stop_signal = 0;
};
