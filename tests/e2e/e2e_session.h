// One end-to-end run: a simulated unit on a pseudo-terminal and the real
// program with COM3 (the port its dialog pre-selects) pointed at it, in a
// scratch folder that is also the program's home and working folder (where
// "Print to File" puts its PDF). The test drives the program through the X display and
// reads what it shows and what the unit received.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "screen_text.h"

using namespace std::chrono_literals;

class E2eTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the simulated unit with `sim_args`, then the program.
    void start(const std::vector<std::string>& sim_args);

    // The first moment `ready` holds for what the program shows; fails the
    // test (and returns false) when it does not within `limit`.
    bool wait_screen(const std::function<bool(const ScreenText&)>& ready, const std::string& what,
                     std::chrono::milliseconds limit = 30s);
    ScreenText screen() const;
    // The visible window titled `title`, once it is there; 0 (and a test
    // failure) if it does not come.
    unsigned long wait_window(const std::string& title, std::chrono::milliseconds limit = 30s);

    // The unit's log: every line as "< command", "> reply" or "# remark".
    std::vector<std::string> unit_log() const;
    // The commands the unit heard, in order.
    std::vector<std::string> unit_heard() const;
    bool wait_unit_log(const std::string& line, std::chrono::milliseconds limit = 30s);

    // Picks COM3 and the given baud button ("9600 Baud" ...), or closes the
    // baud dialog with its close box when `baud` is empty.
    void choose_port_and_baud(const std::string& baud);
    // Then waits until the program has read the unit's setup.
    void connect(const std::string& baud, std::chrono::milliseconds limit = 30s);
    // The program's status line says it has read the setup ("Got SETUP2",
    // for a MAVRODEK unit "Got SETUPD") and no progress dialog is up.
    static bool connected(const ScreenText& shown);

    // A window of the program's own, once it is on screen with its
    // controls (so that keys pressed now reach them).
    unsigned long ready_window(const std::string& title);

    unsigned long main_window() { return wait_window("Quorvex Version: Win-1.00"); }

    std::string dir;
    std::string device;
    std::unique_ptr<ChildProcess> unit;
    std::unique_ptr<ChildProcess> program;

private:
    std::string path(const std::string& name) const { return dir + "/" + name; }
};
