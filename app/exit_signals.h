// Being told from outside to end (a shutdown, a closed terminal, Ctrl-C)
// ends the program as Exit does. Nothing of that may be done where the news
// arrives (a signal handler on Linux, the console's own thread on Windows):
// it is only noted there, and the GUI thread's event loop hands it on.
// One file per platform: exit_signals_posix.cpp (SIGTERM, SIGHUP, SIGINT),
// exit_signals_windows.cpp (the console's Ctrl-C, Ctrl-Break and close).
// Windows' own end of the session comes to the window as an event.
#pragma once

#include <functional>
#include <memory>

// Catches them from now on, in whichever thread they arrive; one caught
// before anyone watches waits for the watch. A signal that was ignored when
// the program started (nohup) stays ignored. The handlers stay until the
// process ends, so that one after the window has gone is dropped rather
// than fatal. Calling it again changes nothing.
void catch_exit_signals();

// What the number handed on names: "Terminated", "Interrupt", "Ctrl-C".
const char* exit_signal_name(int number);

// GUI thread, with the toolkit started: runs `on_signal` with the number of
// each one caught, the ones caught before it began too, from whichever event
// loop is running: the main loop, a modal dialog's, or a wait's yield.
class ExitSignalWatch final {
public:
    explicit ExitSignalWatch(std::function<void(int)> on_signal);
    ~ExitSignalWatch();
    ExitSignalWatch(const ExitSignalWatch&) = delete;
    ExitSignalWatch& operator=(const ExitSignalWatch&) = delete;

private:
    struct Platform;
    std::unique_ptr<Platform> platform;
};
