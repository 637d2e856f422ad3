// Ctrl-C (SIGINT), SIGTERM and SIGHUP ask the command line to stop; on
// Windows, Ctrl-C, Ctrl-Break and the console closing. The handler only
// notes it; the wait in progress sees it at its next poll, takes back what
// it has queued, closes the port and ends. One file per platform.
#pragma once

// Catches the three signals from now on. A signal that was ignored when the
// program started (nohup) stays ignored.
void catch_stop_signals();

// The last of them caught; 0 while none has been.
int stop_signal_caught();

// What a caught number names: "Interrupt", "Terminated" ("Ctrl-C" on Windows).
const char* stop_signal_name(int number);
