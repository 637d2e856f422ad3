// The main window as the program opens it, with COM port 3 (the port the
// connect sequence offers first) pointed at a scripted unit on a real
// pseudo-terminal, its modal dialogs answered by a script, and the progress
// dialogs watched.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <wx/timer.h>

#include "dialog_script.h"
#include "unit_server.h"

class MyFrame;
class MyNotebook;
class SerialThread;

// Records what the progress dialogs show, and presses their Cancel button
// when told to. Runs on a timer, which fires while a dialog updates.
class ProgressWatch : public wxTimer {
public:
    struct Shown {
        int value;
        wxString message;
    };
    std::vector<Shown> shown;
    std::vector<wxString> titles;

    // Runs `act` once, the first time a dialog shows `message` (and, when
    // `value` is not -1, that value).
    void when_shown(const wxString& message, int value, std::function<void(wxWindow& dialog)> act);
    // Presses the dialog's Cancel button when it shows `message`.
    void cancel_when(const wxString& message, int value = -1);

    void Notify() override;
    bool saw(const wxString& message) const;
    int highest_value(const wxString& message) const;

private:
    struct Trigger {
        wxString message;
        int value;
        std::function<void(wxWindow&)> act;
        bool done;
    };
    std::vector<Trigger> triggers;
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as the program opens it; its connect sequence starts once
    // events are processed.
    MyFrame* open_window();
    // Opens the window and connects to the scripted unit on COM3 at 9600.
    void connect(const UnitScript& script = UnitScript());
    // Runs the event loop until `done`; false if it takes longer than a
    // minute (a hang, not a slow machine).
    bool pump_until(const std::function<bool()>& done);
    void pump_for(int ms);
    // Runs the event loop until the unit has received `count` commands more
    // than new_commands() last returned, and the window has shown what came
    // back.
    bool pump_until_commands(std::size_t count);

    // Gives the menu command `id`, as a click on its item would.
    void give(int id);

    MyNotebook& nbook() const;
    SerialThread& link() const;
    std::string spy() const;
    // The commands the unit received since the last call, without "\r\n".
    std::vector<std::string> new_commands();
    bool window_gone() const;

    UnitServer unit;
    DialogScript dialogs;
    ProgressWatch progress;
    MyFrame* win = nullptr;

private:
    std::size_t commands_seen = 0;
};
