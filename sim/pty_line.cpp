#include "pty_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PtyLine::PtyLine()
{
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("cannot create a pseudo-terminal: ") + std::strerror(errno));
    slave_path = name;
    // Raw and without echo, as a serial line is: a pseudo-terminal would
    // otherwise echo the unit's own lines back to it while the program has
    // its port closed. The program sets its own speed when it opens the port.
    termios line;
    tcgetattr(slave, &line);
    cfmakeraw(&line);
    cfsetspeed(&line, B38400);
    tcsetattr(slave, TCSANOW, &line);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
}

PtyLine::~PtyLine()
{
    close(master);
    close(slave);
}

int PtyLine::line_rate() const
{
    termios line;
    if (tcgetattr(master, &line) != 0)
        return 0;
    switch (cfgetospeed(&line)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    default: return 0;
    }
}

std::string PtyLine::read_available()
{
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    return got;
}

bool PtyLine::write_some(const std::string& bytes)
{
    return write_available(bytes) == bytes.size();
}

std::size_t PtyLine::write_available(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(master, bytes.data() + sent, bytes.size() - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return sent;
}
