#include "atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The account's umask, read without changing it: umask() can only be read
// by setting it, which would touch every thread's file creation meanwhile.
mode_t process_umask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;  // the usual mask, where /proc does not say
}

// The mode of the file being replaced, so that one the account made private
// stays so; a new file gets what the account's umask allows.
mode_t new_file_mode(const std::string& file)
{
    struct stat info {};
    if (stat(file.c_str(), &info) == 0)
        return info.st_mode & 07777;
    return 0666 & ~process_umask();
}

std::string system_reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

bool write_all(int fd, const std::string& text)
{
    std::size_t written = 0;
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

std::string file_behind_links(const std::string& path)
{
    // Followed link by link, so that a link whose file is still to be made
    // (a dotfiles folder, say) gets it made where it points.
    std::string file = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return file;
        char target[PATH_MAX];
        const ssize_t length = readlink(file.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return path;
        std::string next(target, static_cast<std::size_t>(length));
        if (next[0] != '/')
            next = file.substr(0, file.find_last_of('/') + 1) + next;
        file = next;
    }
    return path;  // links in a circle: the link itself is replaced
}

bool replace_file_whole(const std::string& path, const TextPieces& next_piece, std::string* error)
{
    const std::string file = file_behind_links(path);
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);

    std::string temporary = file + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = system_reason(folder, errno);
        return false;
    }
    bool saved = fchmod(fd, new_file_mode(file)) == 0;
    for (std::string piece; saved && next_piece(piece);)
        saved = write_all(fd, piece);
    saved = saved && fsync(fd) == 0;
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
