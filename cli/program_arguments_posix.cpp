#include "program_arguments.h"

// The bytes as given: file names are the file system's own bytes.
std::vector<std::string> program_arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
