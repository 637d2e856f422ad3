// The options answered on standard output before the toolkit starts, so
// without a display: --list-ports, --help and --version.
#pragma once

// The exit status when the arguments ask for one of them (after printing
// the answer); -1 when the program is to open its window.
int answer_without_window(int argc, char** argv);
