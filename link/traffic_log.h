// The traffic log: every line written to the unit and every line received
// from it, and the port's events, appended to a file as they happen, one
// text line each (see traffic_line.h). Each entry goes out in one write to
// a file opened for appending, so a crash or a pulled adapter loses nothing
// already logged, and two programs appending to one file never mix their
// entries within a line. Any thread may log; entries keep the order of the
// calls.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <wx/string.h>

#include "traffic_line.h"

class TrafficLog {
public:
    // Opens (creates if needed, mode 0600 for a new file) `path` for appending; null with *error set ("cannot open FILE: reason") when it cannot.
    static std::unique_ptr<TrafficLog> open(const std::string& path, std::string* error);
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    void sent(const wxString& line);      // a command line as written to the port (its "\r\n" not shown)
    void received(const wxString& line);  // a line as received from the unit, line end stripped
    void note(const wxString& text);      // an event: port opened (device, rate), closed, device gone

private:
    TrafficLog(int file, std::string path);
    // A write that fails (a full disk) is told on standard error the first
    // time only; the session goes on, and later entries are still tried.
    void append(TrafficMark mark, const wxString& text);

    std::mutex mutex;
    const int fd;
    const std::string file_path;
    bool failure_told = false;  // under mutex
};
