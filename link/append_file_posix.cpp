#include "append_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixAppendFile : public AppendFile {
public:
    explicit PosixAppendFile(int file) : fd(file) {}
    ~PosixAppendFile() override { close(fd); }
    PosixAppendFile(const PosixAppendFile&) = delete;
    PosixAppendFile& operator=(const PosixAppendFile&) = delete;

    long append(const std::string& text, std::string* reason) override
    {
        ssize_t wrote;
        do
            wrote = write(fd, text.data(), text.size());
        while (wrote < 0 && errno == EINTR);
        if (wrote < 0)
            *reason = errno == EAGAIN || errno == EWOULDBLOCK ? "its reader is not keeping up" : std::strerror(errno);
        return static_cast<long>(wrote);
    }

private:
    const int fd;
};

}  // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, std::string* error)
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
    return std::make_unique<PosixAppendFile>(file);
}
