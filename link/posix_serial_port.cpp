#include "posix_serial_port.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool speed_code(int baud, speed_t* code)
{
    struct Rate {
        int baud;
        speed_t code;
    };
    static const Rate rates[] = {
        {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const Rate& rate : rates) {
        if (rate.baud == baud) {
            *code = rate.code;
            return true;
        }
    }
    return false;
}

// The errors a terminal gives once its device has gone: a USB adapter pulled
// out, or the other end of a pseudo-terminal closed.
bool device_gone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

static_assert(unit_line.data_bits == 8 && unit_line.parity == 0 && unit_line.stop_bits == 0,
              "make_unit_line and is_unit_line set 8 data bits, no parity, one stop bit");

// The unit's line: raw 8N1 bytes without echo, translation, signals or flow
// control. VMIN 1 with a non-blocking descriptor makes a read return at once
// (EAGAIN when nothing arrived) and keeps 0 for a hung-up line.
void make_unit_line(termios* line, speed_t speed)
{
    line->c_iflag &= static_cast<tcflag_t>(
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK));
    line->c_oflag &= static_cast<tcflag_t>(~OPOST);
    line->c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN));
    line->c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB | CSTOPB | CRTSCTS));
    line->c_cflag |= CS8 | CREAD | CLOCAL;
    line->c_cc[VMIN] = 1;
    line->c_cc[VTIME] = 0;
    cfsetispeed(line, speed);
    cfsetospeed(line, speed);
}

bool is_unit_line(const termios& line, speed_t speed)
{
    return cfgetispeed(&line) == speed && cfgetospeed(&line) == speed &&
           (line.c_cflag & CSIZE) == CS8 && (line.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0 &&
           (line.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP)) == 0 && (line.c_lflag & (ICANON | ECHO)) == 0;
}

}  // namespace

std::unique_ptr<SerialPort> make_serial_port()
{
    return std::make_unique<PosixSerialPort>();
}

PosixSerialPort::PosixSerialPort(WriteBudget budget) : write_budget(budget)
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wake_read = ends[0];
        wake_write = ends[1];
    }
}

PosixSerialPort::~PosixSerialPort()
{
    close();
    if (wake_read >= 0) {
        ::close(wake_read);
        ::close(wake_write);
    }
}

void PosixSerialPort::wait(int timeout_ms)
{
    if (wake_read < 0) {
        // Without a pipe nothing could end the wait early: poll instead.
        poll(nullptr, 0, timeout_ms < 0 || timeout_ms > 3 ? 3 : timeout_ms);
        return;
    }
    // Should the device be closed and its number reused while we wait, the
    // closer's wake() still ends the wait: the pipe is watched too.
    pollfd watch[2] = {{wake_read, POLLIN, 0}, {fd.load(), POLLIN, 0}};
    const nfds_t count = watch[1].fd >= 0 ? 2 : 1;
    if (poll(watch, count, timeout_ms) > 0 && (watch[0].revents & POLLIN) != 0) {
        char drained[64];
        while (::read(wake_read, drained, sizeof drained) > 0) {
        }
    }
}

void PosixSerialPort::wake()
{
    if (wake_write < 0)
        return;
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost when this fails.
    [[maybe_unused]] const ssize_t wrote = ::write(wake_write, &byte, 1);
}

bool PosixSerialPort::open(const std::string& device, OpenFailure* failure)
{
    close();
    *failure = OpenFailure{device, std::string(), false};
    const char* const in_use = "in use by another program";
    const auto system_error = [failure](int error) {
        failure->reason = std::strerror(error);
        failure->access_denied = error == EACCES || error == EPERM;
    };
    // Non-blocking open: a modem line without carrier must not hold us up.
    const int opened = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        // A terminal another program holds with TIOCEXCL refuses the open
        // with EBUSY ("Device or resource busy"): the same case as its lock.
        if (errno == EBUSY)
            failure->reason = in_use;
        else
            system_error(errno);
        return false;
    }
    if (!isatty(opened)) {
        failure->reason = "not a serial port (not a terminal device)";
        ::close(opened);
        return false;
    }
    // Exclusive use, as a serial port must be: flock keeps out programs that
    // honour it, TIOCEXCL the others (except the superuser).
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            failure->reason = in_use;
        else
            system_error(errno);
        ::close(opened);
        return false;
    }
    if (tcgetattr(opened, &settings_before_open) != 0) {
        system_error(errno);
        flock(opened, LOCK_UN);
        ::close(opened);
        return false;
    }
    ioctl(opened, TIOCEXCL);
    fd = opened;
    return true;
}

bool PosixSerialPort::configure(int baud)
{
    speed_t speed;
    termios current;
    if (fd < 0 || !speed_code(baud, &speed) || tcgetattr(fd, &current) != 0)
        return false;
    termios line = current;
    make_unit_line(&line, speed);
    // tcsetattr succeeds when any one setting took: read them back.
    termios applied;
    if (tcsetattr(fd, TCSANOW, &line) != 0 || tcgetattr(fd, &applied) != 0 ||
        !is_unit_line(applied, speed)) {
        tcsetattr(fd, TCSANOW, &current);
        return false;
    }
    // A device without modem lines (a pseudo-terminal) refuses this; the
    // line works all the same.
    int modem_lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &modem_lines);
    return true;
}

void PosixSerialPort::discard_input()
{
    if (fd >= 0)
        tcflush(fd, TCIFLUSH);
}

bool PosixSerialPort::hung_up() const
{
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

PortIo PosixSerialPort::read(char* buffer, std::size_t size, std::size_t* count)
{
    *count = 0;
    if (fd < 0)
        return PortIo::failed;
    const ssize_t got = ::read(fd, buffer, size);
    if (got > 0) {
        *count = static_cast<std::size_t>(got);
        return PortIo::done;
    }
    if (got == 0)  // end of file: a hung-up line, unless VMIN is 0 after all
        return hung_up() ? PortIo::device_gone : PortIo::done;
    if (errno == EAGAIN || errno == EINTR)
        return PortIo::done;
    return device_gone(errno) ? PortIo::device_gone : PortIo::failed;
}

PortIo PosixSerialPort::write(const char* data, std::size_t size)
{
    if (fd < 0)
        return PortIo::failed;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + write_budget.for_bytes(size);
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t wrote = ::write(fd, data + sent, size - sent);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 && errno != EAGAIN)
            return device_gone(errno) ? PortIo::device_gone : PortIo::failed;
        // The device's buffer is full: wait for room until the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0)
            return PortIo::failed;  // the unit never got the whole line
        pollfd watch{fd, POLLOUT, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left.count()));
        if (ready > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return PortIo::device_gone;
    }
    return PortIo::done;
}

bool PosixSerialPort::drain()
{
    if (fd < 0)
        return true;
    int held = 0;
    if (ioctl(fd, TIOCOUTQ, &held) != 0)
        return false;  // gone: nothing will leave any more
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + write_budget.for_bytes(static_cast<std::size_t>(held));
    // tcdrain has no time limit, so the system's buffer is watched emptying
    // here, and tcdrain is left only the few bytes inside the UART.
    while (held > 0) {
        if (clock::now() >= deadline) {
            tcflush(fd, TCOFLUSH);
            return false;
        }
        poll(nullptr, 0, 2);
        if (ioctl(fd, TIOCOUTQ, &held) != 0)
            return false;
    }
    while (tcdrain(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void PosixSerialPort::close()
{
    if (fd < 0)
        return;
    // Best effort: a device that has gone accepts none of these.
    tcsetattr(fd, TCSANOW, &settings_before_open);
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    const int closing = fd.exchange(-1);
    ::close(closing);
    wake();
}
