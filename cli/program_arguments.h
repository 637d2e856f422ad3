// The command line's arguments after the program's name, as UTF-8: the file
// and device names in them go to the port settings and the setup files,
// which take UTF-8 on every system. One file per platform.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> program_arguments(int argc, char** argv);
