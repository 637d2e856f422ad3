// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl-C) end the
// program as Exit does. Nothing of that may be done inside a signal handler:
// the handler only writes the signal's number into a pipe, and the GUI
// thread's event loop, which watches the pipe's other end, hands it on.
#pragma once

#include <functional>
#include <wx/evtloopsrc.h>

// Catches the three signals from now on, in whichever thread they arrive;
// one caught before anyone watches waits in the pipe. A signal that was
// ignored when the program started (nohup) stays ignored. The handlers stay
// until the process ends, so that a signal after the window has gone is
// dropped rather than fatal. Calling it again changes nothing.
void catch_exit_signals();

// GUI thread, with the toolkit started: runs `on_signal` with the number of
// each signal caught, the ones caught before it began too, from whichever
// event loop is running: the main loop, a modal dialog's, or a wait's yield.
class ExitSignalWatch final : public wxEventLoopSourceHandler {
public:
    explicit ExitSignalWatch(std::function<void(int)> on_signal);
    ~ExitSignalWatch() override;
    ExitSignalWatch(const ExitSignalWatch&) = delete;
    ExitSignalWatch& operator=(const ExitSignalWatch&) = delete;

private:
    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

    std::function<void(int)> handle;
    wxEventLoopSource* source = nullptr;
};
