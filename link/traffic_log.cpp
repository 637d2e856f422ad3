#include "traffic_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<TrafficLog> TrafficLog::open(const std::string& path, std::string* error)
{
    // Not blocking on the open: a named pipe with no reader is refused
    // rather than holding the program before its window. Writes block
    // again, so that no entry is dropped half-way.
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file < 0 || fcntl(file, F_SETFL, O_APPEND) != 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        if (file >= 0)
            close(file);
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
    wxString command(line);
    if (command.EndsWith("\r\n"))
        command.RemoveLast(2);
    append(TrafficMark::sent, command);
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
    const std::string entry = traffic_entry(local_stamp_now(), mark, text);
    ssize_t wrote;
    do
        wrote = write(fd, entry.data(), entry.size());
    while (wrote < 0 && errno == EINTR);
    if (wrote == static_cast<ssize_t>(entry.size()) || failure_told)
        return;
    // The rest of a short write is not sent after it: a second write could
    // land behind another program's entry.
    const char* const reason = wrote < 0 ? std::strerror(errno) : "the entry was cut short";
    std::fprintf(stderr, "%s: cannot write the traffic log %s: %s; later failures are not told\n",
                 program_invocation_short_name, file_path.c_str(), reason);
    failure_told = true;
}
