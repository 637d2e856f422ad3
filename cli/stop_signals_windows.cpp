#include "stop_signals.h"

#include <csignal>
#include <windows.h>

namespace {

volatile std::sig_atomic_t caught = 0;

// The console's own thread: Ctrl-C and Ctrl-Break stop as Ctrl-C does on
// Linux; the console closed, a log-off or a shutdown as SIGTERM does.
BOOL WINAPI console_event(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        caught = SIGINT;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        caught = SIGTERM;
        // Windows ends the process as soon as this returns: the main thread
        // has until then to take back what it queued and close the port.
        Sleep(4500);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void catch_stop_signals()
{
    SetConsoleCtrlHandler(console_event, TRUE);
}

int stop_signal_caught()
{
    return caught;
}

const char* stop_signal_name(int number)
{
    return number == SIGINT ? "Ctrl-C" : "the console closed";
}
