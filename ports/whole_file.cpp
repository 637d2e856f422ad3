/*
 * Reads a small file whole, up to a size limit, and replaces one so that its name leads to either
 * the old text or the complete new one. The replacement is written to a temporary file beside the
 * target, given its mode, flushed to disk and only then renamed over it. A failure before the
 * rename leaves the old file as it was.
 */
#include "whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReading read_small_file(const std::string& path, std::size_t max_bytes)
{
    FileReading reading;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the
    // S_ISREG check then turns down.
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
    // Skipped when a check above has already failed. The size is checked after each block, so text
    // never grows past max_bytes by more than one buffer.
    while (reading.problem.empty() && !reading.too_large) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reading.problem = std::strerror(errno);
        if (got <= 0)
            break;
        reading.text.append(buffer, static_cast<std::size_t>(got));
        // A file that grew while it was read.
        reading.too_large = reading.text.size() > max_bytes;
    }
    close(fd);
    if (reading.too_large)
        reading.problem = "larger than " + std::to_string(max_bytes / 1024) + " KiB";
    reading.ok = reading.problem.empty();
    if (!reading.ok)
        reading.text.clear();
    return reading;
}

namespace {

mode_t new_file_mode(const std::string& file)
{
    struct stat info {};
    if (stat(file.c_str(), &info) == 0)
        return info.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and put straight back. With a mask
    // of 022 a new file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string system_reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

bool write_all(int fd, const std::string& text)
{
    std::size_t written = 0;
    // One write may take only part of the text; the loop goes on from what was written.
    while (written < text.size()) {
        const ssize_t wrote = write(fd, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

bool replace_small_file(const std::string& file, const std::string& text, std::string* error)
{
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    // In the target's own folder, because rename cannot move a file across file systems.
    std::string temporary = file + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = system_reason(folder, errno);
        return false;
    }
    // mkostemp creates the file with mode 0600, so the wanted mode is set explicitly. The chain
    // stops at the first step that fails, and errno is kept before close can change it.
    bool saved = fchmod(fd, new_file_mode(file)) == 0 && write_all(fd, text) && fsync(fd) == 0;
    int failure = errno;
    if (close(fd) != 0 && saved) {
        saved = false;
        failure = errno;
    }
    if (saved && rename(temporary.c_str(), file.c_str()) != 0) {
        saved = false;
        failure = errno;
    }
    if (!saved) {
        *error = system_reason(file, failure);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
