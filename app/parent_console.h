// The options that need no window (--help, --version, --list-ports) print to
// the terminal the program was started from. A Windows program with a
// window is given no console of its own: it takes its parent's, when
// standard output and error lead nowhere else (a pipe or a file stays).
#pragma once

void use_parent_console();

// Lets the parent's console go again before the window opens: the window is
// not the terminal's, and a Ctrl-C typed there for another program, or the
// console closed, must not end it.
void leave_parent_console();
