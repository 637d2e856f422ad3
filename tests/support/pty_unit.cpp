#include "pty_unit.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

int baud_of(speed_t speed)
{
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    default: return 0;
    }
}

}  // namespace

PtyUnit::PtyUnit()
{
    int slave = -1;
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slave_path = name;
    // A cooked terminal at 19200 to begin with, as a device the program has
    // never configured; the program must leave it that way when it closes.
    // Without echo: unlike a closed serial port, a pseudo-terminal keeps
    // taking the unit's bytes while the program has it closed, and would
    // echo them back to the unit.
    termios line;
    tcgetattr(slave, &line);
    line.c_lflag |= ICANON;
    line.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    cfsetspeed(&line, B19200);
    tcsetattr(slave, TCSANOW, &line);
    close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

PtyUnit::~PtyUnit()
{
    close_master();
}

void PtyUnit::point_com(char digit) const
{
    setenv((std::string("QUORVEX_COM") + digit).c_str(), slave_path.c_str(), 1);
}

int PtyUnit::line_rate() const
{
    termios line;
    return master >= 0 && tcgetattr(master, &line) == 0 ? baud_of(cfgetospeed(&line)) : 0;
}

bool PtyUnit::line_is_canonical() const
{
    termios line;
    return master >= 0 && tcgetattr(master, &line) == 0 && (line.c_lflag & ICANON) != 0;
}

void PtyUnit::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (master >= 0 && sent < bytes.size()) {
        const ssize_t wrote = write(master, bytes.data() + sent, bytes.size() - sent);
        if (wrote > 0)
            sent += static_cast<std::size_t>(wrote);
        else if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("writing the pty master failed");
        else
            usleep(1000);
    }
}

std::size_t PtyUnit::try_send(const std::string& bytes)
{
    const ssize_t wrote = master >= 0 ? write(master, bytes.data(), bytes.size()) : -1;
    return wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
}

std::string PtyUnit::take_received()
{
    std::string received;
    char buffer[4096];
    // EIO here only means the program has no handle on the slave right now.
    for (ssize_t got; master >= 0 && (got = read(master, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
    return received;
}

void PtyUnit::close_master()
{
    if (master >= 0)
        close(master);
    master = -1;
}

std::string next_command(std::string* received)
{
    const std::size_t end = received->find("\r\n");
    if (end == std::string::npos)
        return std::string();
    std::string command = received->substr(0, end);
    received->erase(0, end + 2);
    return command;
}
