/*
 * Makes a FIFO, collects the text written to it and hands it out as whole lines. Until open has
 * succeeded, take_orders returns nothing; the destructor closes and removes what open made. The
 * descriptor is non-blocking, so take_orders does not wait for a writer.
 */
#include "control_fifo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ControlFifo::~ControlFifo()
{
    if (fifo >= 0) {
        close(fifo);
        unlink(fifo_path.c_str());
    }
}

bool ControlFifo::open(const std::string& path)
{
    struct stat existing {};
    // lstat does not follow a symbolic link, so a link at this path is refused even when it leads
    // to a FIFO.
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISFIFO(existing.st_mode)) {
            std::fprintf(stderr, "quorvex-unitsim: %s exists and is not a FIFO; not replacing it\n", path.c_str());
            return false;
        }
        unlink(path.c_str());
    }
    if (mkfifo(path.c_str(), 0600) != 0) {
        std::fprintf(stderr, "quorvex-unitsim: cannot make the FIFO %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // Opened for reading and writing, so that it never reads as ended when
    // a writer closes it.
    fifo = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) {
        std::fprintf(stderr, "quorvex-unitsim: cannot open the FIFO %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(path.c_str());
        return false;
    }
    fifo_path = path;
    return true;
}

// Reads until nothing is waiting, then cuts partial at each line end. After "plug\nnoi" it returns
// "plug" and keeps "noi" for the next call.
std::vector<std::string> ControlFifo::take_orders()
{
    char buffer[4096];
    for (ssize_t n; fifo >= 0 && (n = read(fifo, buffer, sizeof buffer)) > 0;)
        partial.append(buffer, static_cast<std::size_t>(n));
    std::vector<std::string> orders;
    for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
        orders.push_back(partial.substr(0, end));
        partial.erase(0, end + 1);
    }
    return orders;
}
