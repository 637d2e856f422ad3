// The settings file, $XDG_CONFIG_HOME/quorvex/quorvex.conf (by default
// ~/.config/quorvex/quorvex.conf) on Linux, %APPDATA%\quorvex\quorvex.conf
// on Windows: the devices assigned to COM ports, read at every use and
// written only by the Assign Devices dialog.
#pragma once

#include <string>
#include <vector>

#include "port_assignments.h"

// The file's path (settings_place_*.cpp); empty when neither
// XDG_CONFIG_HOME nor a home folder is known, or on Windows APPDATA.
std::string settings_file_path();

// The assignments in the file; none when there is no file. A file that
// cannot be read, and every line of it that is not understood, is told on
// standard error once in the program's run, and otherwise left out.
PortAssignments load_port_assignments();

// What is told about the file at `path` whose lines had `problems`
// (parse_port_assignments): each line left out, the first few by their
// problem, then how many more.
std::vector<std::string> settings_file_notes(const std::string& path, const std::vector<std::string>& problems);

// Replaces the file with one holding `assignments`, atomically: a reader
// sees the old file or the new one, never a part, whatever happens midway.
// Makes the file's folders when they are missing. False, with *error saying
// why, when the file could not be written; the old file then stays.
bool save_port_assignments(const PortAssignments& assignments, std::string* error);
