// The program's own options, taken before the toolkit starts, so without a
// display: --list-ports, --help and --version, answered on standard output,
// and --log, which the window's serial link then writes.
#pragma once

#include <memory>

class TrafficLog;

// The exit status when the arguments ask for one of them (after printing
// the answer); -1 when the program is to open its window.
int answer_without_window(int argc, char** argv);

// Takes "--log FILE" (or "--log=FILE") out of the arguments, so that the
// toolkit never sees it, and opens the log into *log. The exit status, 2,
// when the program is to end at once, told on standard error: no file
// named, the option given twice, or a log that cannot be opened; -1 to go
// on (*log stays null without the option).
int take_log_option(int* argc, char** argv, std::shared_ptr<TrafficLog>* log);
