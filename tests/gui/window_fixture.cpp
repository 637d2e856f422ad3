/*
 * Drives the main window in tests against a scripted unit that answers on its own thread. A test
 * calls connect, gives menu commands and pumps the event loop until the window reaches the state
 * it wants, then compares the commands the unit received. Meanwhile a timer samples the progress
 * dialogs on screen, keeping what they showed and firing the triggers set for them. The pumping
 * runs on the test's own thread, so the window moves on only while a test pumps or a handler runs
 * its own loop.
 */
#include "window_fixture.h"

#include <chrono>
#include <cstdlib>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "ids.h"
#include "main.h"
#include "my_frame.h"
#include "note_book.h"
#include "serial.h"

void ProgressWatch::Notify()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window);
        if (dialog == nullptr || !dialog->IsShown())
            continue;
        if (titles.empty() || titles.back() != dialog->GetTitle())
            titles.push_back(dialog->GetTitle());
        // Only a change from the last sample is stored, so a dialog standing at one value for many
        // ticks gives one entry.
        const Shown now{dialog->GetValue(), dialog->GetMessage()};
        if (shown.empty() || shown.back().value != now.value || shown.back().message != now.message)
            shown.push_back(now);
        for (Trigger& trigger : triggers) {
            if (!trigger.done && now.message == trigger.message && (trigger.value == -1 || now.value == trigger.value)) {
                // Marked before acting: if the action runs events and the timer ticks again inside
                // it, the trigger does not fire twice.
                trigger.done = true;
                trigger.act(*dialog);
            }
        }
    }
}

// A value of -1 matches the message at any progress value. Each trigger fires once.
void ProgressWatch::when_shown(const wxString& message, int value, std::function<void(wxWindow&)> act)
{
    triggers.push_back({message, value, std::move(act), false});
}

void ProgressWatch::cancel_when(const wxString& message, int value)
{
    when_shown(message, value, [](wxWindow& dialog) {
        if (wxWindow* button = dialog.FindWindow(wxID_CANCEL)) {
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            press.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(press);
        }
    });
}

bool ProgressWatch::saw(const wxString& message) const
{
    for (const Shown& s : shown)
        if (s.message == message)
            return true;
    return false;
}

// Gives -1 when the message was never sampled.
int ProgressWatch::highest_value(const wxString& message) const
{
    int highest = -1;
    for (const Shown& s : shown)
        if (s.message == message && s.value > highest)
            highest = s.value;
    return highest;
}

void WindowTest::SetUp()
{
    unit.with([](ScriptedUnit& u) { u.line().point_com('3'); });
    unit.start();
    dialogs.Register();
    progress.Start(5);
}

void WindowTest::TearDown()
{
    // Stopped first, so that no trigger acts on a dialog while the window closes. The unit goes on
    // answering until the window is gone.
    progress.Stop();
    if (!window_gone()) {
        win->quit();
        EXPECT_TRUE(pump_until([this] { return window_gone(); }));
    }
    dialogs.Unregister();
    unit.stop();
    unsetenv("QUORVEX_COM1");
    unsetenv("QUORVEX_COM3");
    EXPECT_TRUE(dialogs.all_answered()) << "dialogs seen:\n" << dialogs.describe();
}

MyFrame* WindowTest::open_window()
{
    win = open_main_window();
    return win;
}

void WindowTest::connect(const UnitScript& script)
{
    unit.with([&](ScriptedUnit& u) { u.behaviour() = script; });
    // Both answers are queued before the window opens, since its start-up is what asks for them.
    dialogs.expect(DialogScript::ok());  // COM 3, as offered
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    open_window();
    // Connected once the sequence has its setup and the thread's query has
    // asked for all of it (a MAVRODEK unit's fuel setup comes last), so
    // that the commands a test gives next are the only new ones.
    ASSERT_TRUE(pump_until([this] {
        return window_gone() || (link().got_msg_type(SerialThread::msg_SETUP2) && dialogs.all_answered() &&
                                 link().get_query_state() == SerialThread::q_DONE);
    }));
    ASSERT_FALSE(window_gone()) << dialogs.describe();
    pump_for(50);
    new_commands();
}

// The condition is tested before any event is handled: one already true returns at once. After 60
// seconds it gives up and returns false.
bool WindowTest::pump_until(const std::function<bool()>& done)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
    return true;
}

void WindowTest::pump_for(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pump_until([until] { return std::chrono::steady_clock::now() >= until; });
}

bool WindowTest::pump_until_commands(std::size_t count)
{
    // Counted from the last new_commands call: with 5 seen and a count of 2, it waits for 7 in
    // all. It does not mark them seen.
    const std::size_t wanted = commands_seen + count;
    if (!pump_until([&] { return unit.commands().size() >= wanted; }))
        return false;
    pump_for(100);  // the unit's answers reach the window
    return true;
}

// The event is handled before this returns, so a dialog the command opens must have its answer
// queued beforehand.
void WindowTest::give(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    win->ProcessWindowEvent(command);
}

MyNotebook& WindowTest::nbook() const
{
    return *win->notebook();
}

SerialThread& WindowTest::link() const
{
    return *win->serial_thread();
}

std::string WindowTest::spy() const
{
    return nbook().spy_text().ToStdString();
}

std::vector<std::string> WindowTest::new_commands()
{
    const std::vector<std::string> all = unit.commands();
    // With 5 seen and 8 received, the last 3 are returned and the next call starts from the ninth.
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(commands_seen), all.end());
    commands_seen = all.size();
    return fresh;
}

bool WindowTest::window_gone() const
{
    // Compares the pointers without following win, which may already be destroyed.
    return win == nullptr || frame != win;
}
