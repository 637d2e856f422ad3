// The options that need no window (--help, --version, --list-ports) print to
// the terminal the program was started from. A Windows program with a
// window is given no console of its own: it takes its parent's, when
// standard output and error lead nowhere else (a pipe or a file stays).
#pragma once

void use_parent_console();
