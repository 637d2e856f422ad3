// Reading a small text file whole: settings and setup files, never waiting
// on what is not a file. One file a system (whole_file_linux.cpp,
// whole_file_windows.cpp).
#pragma once

#include <cstddef>
#include <string>

struct FileReading {
    bool ok = false;
    bool missing = false;    // there is no such file
    bool too_large = false;  // more than the bytes allowed
    std::string text;
    std::string problem;   // why it was not read: "not a file", the system's reason
};

// The file's bytes when it is a regular file of at most `max_bytes`. A
// named pipe or a device in its place is refused, not read.
FileReading read_small_file(const std::string& path, std::size_t max_bytes);

// Both systems' last step: a reading that failed, or ran past `max_bytes`,
// keeps no text.
inline FileReading finish_reading(FileReading reading, std::size_t max_bytes)
{
    if (reading.too_large)
        reading.problem = "larger than " + std::to_string(max_bytes / 1024) + " KiB";
    reading.ok = reading.problem.empty();
    if (!reading.ok)
        reading.text.clear();
    return reading;
}
