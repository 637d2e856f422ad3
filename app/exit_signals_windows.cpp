#include "exit_signals.h"

#include <csignal>
#include <mutex>
#include <vector>
#include <windows.h>
#include <wx/event.h>

namespace {

// The console's own thread notes what it was told here, under the lock; the
// watch, once there, is given each as a queued event.
std::mutex caught_lock;
std::vector<int> caught_before_watch;
wxEvtHandler* watch_handler = nullptr;
bool catching = false;

void note(int number)
{
    const std::lock_guard<std::mutex> hold(caught_lock);
    if (watch_handler == nullptr) {
        caught_before_watch.push_back(number);
        return;
    }
    auto* event = new wxThreadEvent();
    event->SetInt(number);
    watch_handler->QueueEvent(event);
}

BOOL WINAPI console_event(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        note(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        note(SIGTERM);
        // Windows ends the process as soon as this returns: give the GUI
        // thread the time Windows allows to close the port and end.
        Sleep(4500);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void catch_exit_signals()
{
    if (catching)
        return;
    catching = true;
    SetConsoleCtrlHandler(console_event, TRUE);
}

const char* exit_signal_name(int number)
{
    return number == SIGINT ? "Ctrl-C" : "the console closed";
}

struct ExitSignalWatch::Platform final : public wxEvtHandler {
    explicit Platform(std::function<void(int)> on_signal) : handle(std::move(on_signal))
    {
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) { handle(event.GetInt()); });
        const std::lock_guard<std::mutex> hold(caught_lock);
        watch_handler = this;
        for (const int number : caught_before_watch) {
            auto* event = new wxThreadEvent();
            event->SetInt(number);
            QueueEvent(event);
        }
        caught_before_watch.clear();
    }
    ~Platform() override
    {
        const std::lock_guard<std::mutex> hold(caught_lock);
        watch_handler = nullptr;
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    std::function<void(int)> handle;
};

ExitSignalWatch::ExitSignalWatch(std::function<void(int)> on_signal)
    : platform(std::make_unique<Platform>(std::move(on_signal)))
{
}

ExitSignalWatch::~ExitSignalWatch() = default;
