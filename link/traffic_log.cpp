#include "traffic_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_name.h"

std::unique_ptr<TrafficLog> TrafficLog::open(const std::string& path, std::string* error)
{
    // Never blocking: a named pipe with no reader is refused rather than
    // holding the program before its window, and a write its reader has
    // no room for fails rather than holding the serial thread (a regular
    // file takes no notice of the flag).
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file < 0) {
        const int reason = errno;
        // ENXIO reads "No such device or address", which sends the operator
        // looking for a device; from a FIFO it means only that no program
        // has it open for reading yet.
        struct stat info {};
        const bool fifo_unread = reason == ENXIO && stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
        *error = "cannot open " + path + ": " +
                 (fifo_unread ? std::string("nothing is reading the FIFO; start its reader first")
                              : std::string(std::strerror(reason)));
        return nullptr;
    }
    return std::unique_ptr<TrafficLog>(new TrafficLog(file, path));
}

TrafficLog::TrafficLog(int file, std::string path) : fd(file), file_path(std::move(path)) {}

TrafficLog::~TrafficLog()
{
    close(fd);
}

void TrafficLog::sent(const wxString& line)
{
    append(TrafficMark::sent, without_line_end(line));
}

void TrafficLog::received(const wxString& line)
{
    append(TrafficMark::received, line);
}

void TrafficLog::note(const wxString& text)
{
    append(TrafficMark::note, text);
}

void TrafficLog::append(TrafficMark mark, const wxString& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Stamped under the lock, so that the times go up with the lines.
    const LocalStamp now = local_stamp_now();
    // The rest of an entry cut short is never sent after it: a second write
    // could land behind another program's entry. Its line is ended instead.
    if (line_open) {
        if (!write_whole("\n")) {
            ++lost;
            return;
        }
        line_open = false;
    }
    if (lost > 0) {
        const std::string note =
            lost == 1 ? std::string("the log fell behind: 1 entry before this one was not logged")
                      : "the log fell behind: " + std::to_string(lost) + " entries before this one were not logged";
        if (!write_whole(traffic_entry(now, TrafficMark::note, note))) {
            ++lost;
            return;
        }
        lost = 0;
    }
    if (!write_whole(traffic_entry(now, mark, text)))
        ++lost;
}

bool TrafficLog::write_whole(const std::string& text)
{
    ssize_t wrote;
    do
        wrote = write(fd, text.data(), text.size());
    while (wrote < 0 && errno == EINTR);
    if (wrote == static_cast<ssize_t>(text.size()))
        return true;
    line_open = line_open || wrote > 0;
    if (!failure_told) {
        const char* const reason = wrote > 0                                   ? "an entry was cut short"
                                   : errno == EAGAIN || errno == EWOULDBLOCK ? "its reader is not keeping up"
                                                                             : std::strerror(errno);
        std::fprintf(stderr, "%s: cannot write the traffic log %s: %s; later failures are not told\n",
                     program_name(), file_path.c_str(), reason);
        failure_told = true;
    }
    return false;
}
