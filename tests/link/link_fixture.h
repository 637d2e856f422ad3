// A serial thread driven pass by pass by the test, with a recording display,
// a hand-moved clock and a scripted unit behind a pseudo-terminal on COM1.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "recording_display.h"
#include "remcal.h"
#include "scripted_unit.h"
#include "serial.h"

class LinkFixture : public ::testing::Test {
protected:
    static constexpr int new_unit_command = 5023;

    explicit LinkFixture(UnitScript script = UnitScript()) : unit(std::move(script))
    {
        unit.line().point_com('1');
        link = std::make_unique<SerialThread>(&display, &cal, new_unit_command, clock);
    }

    // Passes of the loop, the unit answering after each (unless `answer` is
    // false), until `done` holds or five seconds went by (a pseudo-terminal
    // moves bytes in well under a millisecond; the margin is for a loaded
    // machine).
    bool pump_until(const std::function<bool()>& done, bool answer = true)
    {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < give_up) {
            link->run_pass();
            if (answer)
                unit.serve();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Passes for a while, for what must not happen.
    void pump_for(std::chrono::milliseconds span, bool answer = true)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            link->run_pass();
            if (answer)
                unit.serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Opens COM1 at `rate` as the Port menu's Open would.
    void open_at(int rate)
    {
        link->RequestOpen('1', rate);
        link->run_pass();
        ASSERT_TRUE(link->is_port_open());
    }

    FakeClock clock;
    RecordingDisplay display;
    remcal cal;
    ScriptedUnit unit;
    std::unique_ptr<SerialThread> link;
};
