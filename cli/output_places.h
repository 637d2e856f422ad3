// Where the command line's output goes, as far as the system tells before
// anything is written: whether the setup file can be made or replaced, and
// whether standard error is a terminal that is told of each wait. One file
// a system (output_places_posix.cpp, output_places_windows.cpp).
#pragma once

#include <string>

// Whether a file can be made or replaced at `path`, as far as can be told
// before it is written: a folder the account may write in, and no folder
// in its place. False with *error saying why ("FOLDER: reason").
bool can_replace(const std::string& path, std::string* error);

// Whether standard error is a terminal (a console on Windows).
bool error_output_is_terminal();
// Whether standard output is a terminal that takes the control sequences
// that move the cursor and clear lines (on Windows, a console that has
// been switched to them here).
bool output_redraws_in_place();
