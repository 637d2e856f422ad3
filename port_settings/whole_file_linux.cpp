/*
 * Opens the path once, checks type and size on that descriptor, then reads in pieces until the
 * end, an error or the limit.
 */
#include "whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

FileReading read_small_file(const std::string& path, std::size_t max_bytes)
{
    FileReading reading;
    // Without O_NONBLOCK, opening a named pipe that has no writer would wait here, before the type
    // check could refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reading.missing = errno == ENOENT;
        reading.problem = std::strerror(errno);
        return reading;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0)
        reading.problem = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reading.problem = "not a file";
    else if (static_cast<unsigned long long>(info.st_size) > max_bytes)
        reading.too_large = true;
    char buffer[4096];
    while (reading.problem.empty() && !reading.too_large) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte came; nothing is lost by trying again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reading.problem = std::strerror(errno);
        // Zero is the end of the file; a negative count has just set the problem.
        if (got <= 0)
            break;
        reading.text.append(buffer, static_cast<std::size_t>(got));
        // A file that grew while it was read.
        reading.too_large = reading.text.size() > max_bytes;
    }
    close(fd);
    return finish_reading(std::move(reading), max_bytes);
}
