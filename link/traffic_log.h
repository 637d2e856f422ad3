// The traffic log: every line written to the unit and every line received
// from it, and the port's events, appended to a file as they happen, one
// text line each (see traffic_line.h). Each entry goes out in one write to
// a file opened for appending, so a crash or a pulled adapter loses nothing
// already logged, and two programs appending to one file never mix their
// entries within a line. Any thread may log; entries keep the order of the
// calls.
//
// Logging never waits on the log's reader: the serial thread logs, and the
// window waits on it. An entry a pipe or terminal cannot take at once (its
// reader stopped reading) is left out, or goes in part; the next entry that
// goes in starts a line of its own, after a note of how many were lost.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <wx/string.h>

#include "append_file.h"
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
    TrafficLog(std::unique_ptr<AppendFile> opened, std::string path);
    // A write that fails (a full disk, a reader not keeping up) is told on
    // standard error the first time only; the session goes on, and later
    // entries are still tried.
    void append(TrafficMark mark, const wxString& text);
    // Writes `text` in one write; false, with the failure told, when it did
    // not go in whole.
    bool write_whole(const std::string& text);

    std::mutex mutex;
    const std::unique_ptr<AppendFile> file;
    const std::string file_path;
    bool failure_told = false;    // under mutex
    bool line_open = false;       // an entry went in part: under mutex
    unsigned long long lost = 0;  // entries left out or cut since the last note: under mutex
};
