// Ctrl-C (SIGINT), SIGTERM and SIGHUP ask the command line to stop. The
// handler only notes the signal; the wait in progress sees it at its next
// poll, takes back what it has queued, closes the port and ends.
#pragma once

// Catches the three signals from now on. A signal that was ignored when the
// program started (nohup) stays ignored.
void catch_stop_signals();

// The last of them caught; 0 while none has been.
int stop_signal_caught();
