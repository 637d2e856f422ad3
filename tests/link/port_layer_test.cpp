// The POSIX port layer over a real pseudo-terminal.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "com_routes.h"
#include "posix_serial_port.h"
#include "pty_unit.h"

namespace {

// Reads until `size` bytes came or a second passed.
std::string read_some(SerialPort& port, std::size_t size)
{
    std::string got;
    for (int tries = 0; got.size() < size && tries < 1000; ++tries) {
        char buffer[64];
        std::size_t count = 0;
        EXPECT_EQ(port.read(buffer, sizeof buffer, &count), PortIo::done);
        got.append(buffer, count);
        if (count == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

std::string take_some(PtyUnit& unit, std::size_t size)
{
    std::string got;
    for (int tries = 0; got.size() < size && tries < 1000; ++tries) {
        got += unit.take_received();
        if (got.size() < size)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

// Opens the pseudo-terminal's device as the unit's line at `baud`.
void open_line(PosixSerialPort& port, const PtyUnit& unit, int baud)
{
    OpenFailure failure;
    ASSERT_TRUE(port.open(unit.device(), &failure)) << failure.reason;
    ASSERT_TRUE(port.configure(baud));
}

OpenFailure failed_open(const std::string& device)
{
    PosixSerialPort port;
    OpenFailure failure;
    EXPECT_FALSE(port.open(device, &failure));
    EXPECT_FALSE(port.is_open());
    return failure;
}

// The failure another account meets: a child process gives the device the
// permissions `mode` and, being the superuser (whom neither permissions nor
// TIOCEXCL stop), becomes the account "nobody" before it opens.
OpenFailure failed_open_as_stranger(const std::string& device, mode_t mode)
{
    int ends[2];
    if (pipe(ends) != 0)
        return OpenFailure{};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const bool stranger = chmod(device.c_str(), mode) == 0 &&
                              (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0));
        const OpenFailure failure = stranger ? failed_open(device) : OpenFailure{};
        const std::string told = failure.reason + '\n' + (failure.access_denied ? '1' : '0');
        _exit(write(ends[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string told;
    char buffer[256];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    waitpid(child, nullptr, 0);
    const std::size_t line_end = told.find('\n');
    if (line_end == std::string::npos)
        return OpenFailure{};
    return OpenFailure{device, told.substr(0, line_end), told.substr(line_end + 1) == "1"};
}

TEST(ComPortNames, DigitPicksVariableOrTtyS)
{
    unsetenv("QUORVEX_COM1");
    unsetenv("QUORVEX_COM9");
    setenv("QUORVEX_COM3", "/dev/ttyUSB0", 1);
    setenv("QUORVEX_COM4", "", 1);
    struct Case {
        char digit;
        const char* device;
    } cases[] = {
        {'1', "/dev/ttyS0"}, {'9', "/dev/ttyS8"}, {'3', "/dev/ttyUSB0"},
        {'4', "/dev/ttyS3"},  // an empty variable counts as unset
        {'0', "/dev/ttyS0"},  {'A', "/dev/ttyS0"}, {'\0', "/dev/ttyS0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(com_device_path(c.digit), c.device) << "digit " << static_cast<int>(c.digit);
}

TEST(PosixSerialPort, SetsTheUnitsLineAndPassesEveryByteUnchanged)
{
    PtyUnit unit;
    PosixSerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 2400));
    EXPECT_EQ(unit.line_rate(), 2400);
    EXPECT_FALSE(unit.line_is_canonical());

    // Nothing arrived yet: the read returns at once with no bytes.
    char buffer[16];
    std::size_t count = 99;
    EXPECT_EQ(port.read(buffer, sizeof buffer, &count), PortIo::done);
    EXPECT_EQ(count, 0u);

    // Line ends, NUL, 0xA8 and XON/XOFF reach the program as sent...
    const std::string from_unit("~A\r\n\0\xA8\x11\x13\xff", 10);
    unit.send(from_unit);
    EXPECT_EQ(read_some(port, from_unit.size()), from_unit);

    // ...and the program's bytes reach the unit without CR/LF translation.
    const std::string to_unit("~VER\r\n\n\r", 8);
    ASSERT_EQ(port.write(to_unit.data(), to_unit.size()), PortIo::done);
    EXPECT_EQ(take_some(unit, to_unit.size()), to_unit);
}

TEST(PosixSerialPort, HoldsTheDeviceExclusivelyAndRestoresItOnClose)
{
    PtyUnit unit;
    PosixSerialPort first;
    PosixSerialPort second;
    OpenFailure failure;
    ASSERT_TRUE(first.open(unit.device(), &failure)) << failure.reason;
    ASSERT_TRUE(first.configure(9600));

    EXPECT_FALSE(second.open(unit.device(), &failure));
    EXPECT_EQ(failure.reason, "in use by another program");
    EXPECT_FALSE(failure.access_denied);
    EXPECT_FALSE(second.is_open());

    first.close();
    EXPECT_FALSE(first.is_open());
    EXPECT_EQ(unit.line_rate(), 19200);  // as the device was before
    EXPECT_TRUE(unit.line_is_canonical());
    EXPECT_TRUE(second.open(unit.device(), &failure)) << failure.reason;
}

// A program that keeps others out with TIOCEXCL alone, taking no lock: the
// system refuses the open as "Device or resource busy", which is the same
// case for the technician.
TEST(PosixSerialPort, ADeviceHeldExclusiveByAnotherProgramIsInUse)
{
    PtyUnit unit;
    const int other = ::open(unit.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    const OpenFailure failure = failed_open_as_stranger(unit.device(), 0666);
    EXPECT_EQ(failure.device, unit.device());
    EXPECT_EQ(failure.reason, "in use by another program");
    EXPECT_FALSE(failure.access_denied);
    close(other);
}

TEST(PosixSerialPort, OpenFailuresGiveTheDeviceTheSystemsReasonAndWhetherAccessWasDenied)
{
    char file[] = "/tmp/quorvex-not-a-tty-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    const struct Case {
        OpenFailure failure;
        std::string device;
        const char* reason;
        bool access_denied;
    } cases[] = {
        {failed_open("/dev/quorvex-no-such-port"), "/dev/quorvex-no-such-port", "No such file or directory", false},
        {failed_open(file), file, "not a serial port (not a terminal device)", false},
        {failed_open_as_stranger(file, 0), file, "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(c.failure.device, c.device);
        EXPECT_EQ(c.failure.reason, c.reason);
        EXPECT_EQ(c.failure.access_denied, c.access_denied);
    }
    unlink(file);
}

TEST(PosixSerialPort, RefusesARateItCannotSetAndKeepsTheOldOne)
{
    PtyUnit unit;
    PosixSerialPort port;
    OpenFailure failure;
    ASSERT_TRUE(port.open(unit.device(), &failure)) << failure.reason;
    EXPECT_FALSE(port.configure(12345));
    EXPECT_EQ(unit.line_rate(), 19200);
    EXPECT_TRUE(port.is_open());
}

TEST(PosixSerialPort, ReportsTheDeviceGoneOnceTheLineHangsUp)
{
    PtyUnit unit;
    PosixSerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 9600));
    unit.close_master();

    char buffer[16];
    std::size_t count = 0;
    EXPECT_EQ(port.read(buffer, sizeof buffer, &count), PortIo::device_gone);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.write("~?\r\n", 4), PortIo::device_gone);
    // Nothing can leave a line that has gone: the drain before a close gives
    // up at once instead of holding the close for its whole time limit.
    EXPECT_FALSE(port.drain());
}

TEST(PosixSerialPort, DrainsWhatWasWrittenBeforeTheClose)
{
    PtyUnit unit;
    PosixSerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 9600));
    ASSERT_EQ(port.write("~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n", 28), PortIo::done);
    EXPECT_TRUE(port.drain());
    port.close();
    EXPECT_TRUE(port.drain());  // closed: nothing to wait for
    EXPECT_EQ(take_some(unit, 28), "~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n");
}

// Each wait has no time limit: a wait that failed to end would hang the test
// until its time-out.
TEST(PosixSerialPort, AWaitEndsOnBytesAWakeACloseOrAHangUp)
{
    PtyUnit unit;
    PosixSerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 9600));

    std::thread peer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        unit.send("~ONLINE\r\n");
    });
    port.wait(-1);
    peer.join();
    EXPECT_EQ(read_some(port, 9), "~ONLINE\r\n");

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        port.wake();
    });
    port.wait(-1);
    waker.join();

    port.wake();  // before the wait: not lost
    port.wait(-1);

    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        port.close();
    });
    port.wait(-1);
    closer.join();
    EXPECT_FALSE(port.is_open());
    port.wait(10);  // closed: only the time ends it

    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 9600));
    unit.close_master();
    port.wait(-1);
    char buffer[16];
    std::size_t count = 0;
    EXPECT_EQ(port.read(buffer, sizeof buffer, &count), PortIo::device_gone);
}

// A unit that stops taking bytes (here: nobody reads the other end) cannot
// hold the program: the write gives up at its time limit and says so.
TEST(PosixSerialPort, AWriteThatRunsOutOfTimeFails)
{
    PtyUnit unit;
    PosixSerialPort port(WriteBudget{0, 100});
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 9600));
    const std::string more_than_the_line_holds(1 << 20, '~');
    EXPECT_EQ(port.write(more_than_the_line_holds.data(), more_than_the_line_holds.size()), PortIo::failed);
    EXPECT_TRUE(port.is_open());
}

TEST(PosixSerialPort, DiscardsWhatArrivedBeforeTheOpen)
{
    PtyUnit unit;
    unit.send("noise from before");
    PosixSerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit, 9600));
    port.discard_input();
    unit.send("~ONLINE\r\n");
    EXPECT_EQ(read_some(port, 9), "~ONLINE\r\n");
}

}  // namespace
