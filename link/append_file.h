// A file that the traffic log appends to, each entry in one write that
// never waits on the file's reader: a pipe whose reader stops reading takes
// what it has room for, or nothing. One file a system (append_file_posix.cpp,
// append_file_windows.cpp).
#pragma once

#include <memory>
#include <string>

class AppendFile {
public:
    // Opens `path` for appending, making the file when it is missing (on
    // Linux readable by its owner only); null with *error ("cannot open
    // FILE: reason") when it cannot.
    static std::unique_ptr<AppendFile> open(const std::string& path, std::string* error);
    virtual ~AppendFile() = default;

    // Writes `text` after what the file holds, in one write. The count of
    // bytes that went in: all of them, some (a pipe with less room), or -1
    // with *reason ("its reader is not keeping up", the system's reason).
    virtual long append(const std::string& text, std::string* reason) = 0;
};
