// The Win32 port layer against simulated units on COM ports, under Wine.
// run_port_tests.sh starts the units and says where they are:
//   QUORVEX_TEST_UNITS       "COM3:9600,COM4:4800,...": a unit on each port,
//                            listening at that rate; the first one at 9600
//                            is the one most tests talk to
//   QUORVEX_TEST_SPARE_UNIT  "COM7": a unit at 9600 whose adapter a test
//                            pulls out and plugs back in
//   QUORVEX_TEST_UNIT_FILES  the folder (a Windows path) holding each
//                            unit's traffic log unit-comN.log and control
//                            FIFO unit-comN.control
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win32_serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Unit {
    std::string port;  // "COM3"
    int rate;
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<Unit> units()
{
    std::vector<Unit> found;
    std::istringstream list(environment("QUORVEX_TEST_UNITS"));
    for (std::string entry; std::getline(list, entry, ',');) {
        const std::size_t colon = entry.find(':');
        if (colon != std::string::npos)
            found.push_back({entry.substr(0, colon), std::atoi(entry.c_str() + colon + 1)});
    }
    return found;
}

Unit talking_unit()
{
    for (const Unit& unit : units()) {
        if (unit.rate == 9600)
            return unit;
    }
    ADD_FAILURE() << "QUORVEX_TEST_UNITS names no unit at 9600";
    return {"COM3", 9600};
}

std::string device_of(const std::string& port)
{
    return "\\\\.\\" + port;
}

// "COM7", "control" -> the unit's control FIFO, as Windows names it. Not
// "com7.control": Windows opens COM7 itself for any file of that name.
std::string unit_file(std::string port, const char* kind)
{
    std::transform(port.begin(), port.end(), port.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return environment("QUORVEX_TEST_UNIT_FILES") + "\\unit-" + port + "." + kind;
}

// Orders a line fault on the unit's cable: "unplug", "plug".
void order(const std::string& port, const char* fault)
{
    std::ofstream control(unit_file(port, "control"));
    ASSERT_TRUE(control) << unit_file(port, "control");
    control << fault << '\n';
}

// What came back within `limit`: up to a line end, or until the line is
// quiet once something came (a unit at another rate sends garbage without
// a line end).
std::string answer(SerialPort& port, milliseconds limit = milliseconds(3000))
{
    std::string got;
    const auto end = Clock::now() + limit;
    auto quiet_from = end;
    while (got.find("\r\n") == std::string::npos && Clock::now() < std::min(end, quiet_from)) {
        port.wait(50);
        char buffer[256];
        std::size_t count = 0;
        if (port.read(buffer, sizeof buffer, &count) != PortIo::done)
            break;
        if (count > 0) {
            got.append(buffer, count);
            quiet_from = Clock::now() + milliseconds(300);
        }
    }
    return got;
}

std::string version_reply(SerialPort& port)
{
    port.discard_input();
    EXPECT_EQ(port.write("~VER\r\n", 6), PortIo::done);
    return answer(port);
}

void open_line(Win32SerialPort& port, const std::string& com, int baud)
{
    OpenFailure failure;
    ASSERT_TRUE(port.open(device_of(com), &failure)) << com << ": " << failure.reason;
    ASSERT_TRUE(port.configure(baud)) << com << " at " << baud;
}

long long ms_since(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// How long a wait of up to five seconds took.
long long timed_wait(SerialPort& port)
{
    const auto start = Clock::now();
    port.wait(5000);
    return ms_since(start);
}

const char* const version = "Ver:    94.10.80";

TEST(Win32SerialPort, EachUnitAnswersAtItsOwnRateOfTheBaudSearchOnly)
{
    const std::vector<Unit> listed = units();
    ASSERT_FALSE(listed.empty()) << "QUORVEX_TEST_UNITS is not set";
    for (const Unit& unit : listed) {
        Win32SerialPort port;
        OpenFailure failure;
        ASSERT_TRUE(port.open(device_of(unit.port), &failure)) << unit.port << ": " << failure.reason;
        for (const int rate : {9600, 4800, 2400, 1200}) {
            SCOPED_TRACE(unit.port + " (a unit at " + std::to_string(unit.rate) + ") opened at " +
                         std::to_string(rate));
            ASSERT_TRUE(port.configure(rate));
            const std::string reply = version_reply(port);
            if (rate == unit.rate)
                EXPECT_NE(reply.find(version), std::string::npos) << reply;
            else
                EXPECT_EQ(reply.find("Ver:"), std::string::npos) << reply;
        }
    }
}

TEST(Win32SerialPort, AnOpenRefusedGivesTheReason)
{
    const Unit unit = talking_unit();
    Win32SerialPort holder;
    OpenFailure failure;
    ASSERT_TRUE(holder.open(device_of(unit.port), &failure)) << failure.reason;
    const struct Case {
        std::string device;
        const char* reason;
    } cases[] = {
        {device_of(unit.port), "in use by another program"},
        {"\\\\.\\COM9", "no such port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        Win32SerialPort port;
        EXPECT_FALSE(port.open(c.device, &failure));
        EXPECT_FALSE(port.is_open());
        EXPECT_EQ(failure.device, c.device);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_FALSE(failure.access_denied);
    }
    holder.close();
    Win32SerialPort next;
    EXPECT_TRUE(next.open(device_of(unit.port), &failure)) << failure.reason;
}

// The device's own rate, read with the plain Win32 calls.
DWORD device_rate(const std::string& com)
{
    const HANDLE device = CreateFileA(device_of(com).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    DCB line{};
    line.DCBlength = sizeof line;
    const BOOL read = GetCommState(device, &line);
    CloseHandle(device);
    return read ? line.BaudRate : 0;
}

TEST(Win32SerialPort, PutsBackTheDevicesRateOnClose)
{
    const Unit unit = talking_unit();
    const DWORD before = device_rate(unit.port);
    ASSERT_NE(before, 0u);
    ASSERT_NE(before, 1200u);
    Win32SerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit.port, 1200));
    port.close();
    EXPECT_EQ(device_rate(unit.port), before);
}

// The unit's traffic log, read through Wine's Z: drive.
bool unit_heard(const std::string& port, const std::string& line)
{
    for (int tries = 0; tries < 40; ++tries) {
        std::ifstream log(unit_file(port, "log"));
        for (std::string logged; std::getline(log, logged);) {
            if (logged.size() >= line.size() && logged.compare(logged.size() - line.size(), line.size(), line) == 0)
                return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

TEST(Win32SerialPort, DrainsALongLineBeforeTheClose)
{
    const Unit unit = talking_unit();
    Win32SerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit.port, unit.rate));
    const std::string poll = std::string(3000, '~') + "?";
    const std::string line = poll + "\r\n";
    ASSERT_EQ(port.write(line.data(), line.size()), PortIo::done);
    EXPECT_TRUE(port.drain());
    port.close();
    EXPECT_TRUE(port.drain());  // closed: nothing to wait for
    EXPECT_TRUE(unit_heard(unit.port, "< " + poll));
}

// Each wait may last five seconds: one that ends in less did not run out.
TEST(Win32SerialPort, AWaitEndsOnBytesAWakeOrAClose)
{
    const Unit unit = talking_unit();
    Win32SerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, unit.port, unit.rate));
    port.discard_input();

    ASSERT_EQ(port.write("~VER\r\n", 6), PortIo::done);
    EXPECT_LT(timed_wait(port), 4000);
    EXPECT_NE(answer(port).find(version), std::string::npos);

    std::thread waker([&] {
        std::this_thread::sleep_for(milliseconds(100));
        port.wake();
    });
    const long long woken_after = timed_wait(port);
    waker.join();
    EXPECT_GE(woken_after, 50);
    EXPECT_LT(woken_after, 4000);

    port.wake();  // before the wait: not lost
    EXPECT_LT(timed_wait(port), 4000);

    std::thread closer([&] {
        std::this_thread::sleep_for(milliseconds(100));
        port.close();
    });
    EXPECT_LT(timed_wait(port), 4000);
    closer.join();
    EXPECT_FALSE(port.is_open());

    const auto start = Clock::now();
    port.wait(20);  // closed: only the time ends it
    EXPECT_GE(ms_since(start), 15);
}

// The unit's adapter pulled out: its pseudo-terminal closes under Wine's
// COM port. No byte will come, so only noticing the loss ends the wait.
TEST(Win32SerialPort, AnAdapterPulledOutIsGoneForWaitReadWriteAndDrain)
{
    const std::string spare = environment("QUORVEX_TEST_SPARE_UNIT");
    ASSERT_FALSE(spare.empty()) << "QUORVEX_TEST_SPARE_UNIT is not set";
    Win32SerialPort port;
    ASSERT_NO_FATAL_FAILURE(open_line(port, spare, 9600));
    ASSERT_NE(version_reply(port).find(version), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(order(spare, "unplug"));
    EXPECT_LT(timed_wait(port), 3000);
    char buffer[16];
    std::size_t count = 99;
    EXPECT_EQ(port.read(buffer, sizeof buffer, &count), PortIo::device_gone);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.write("~VER\r\n", 6), PortIo::device_gone);
    EXPECT_FALSE(port.drain());
    port.close();
    EXPECT_FALSE(port.is_open());

    // Plugged back in, the port opens again on the new device.
    ASSERT_NO_FATAL_FAILURE(order(spare, "plug"));
    OpenFailure failure;
    for (int tries = 0; tries < 50 && !port.open(device_of(spare), &failure); ++tries)
        std::this_thread::sleep_for(milliseconds(100));
    ASSERT_TRUE(port.is_open()) << failure.reason;
    ASSERT_TRUE(port.configure(9600));
    EXPECT_NE(version_reply(port).find(version), std::string::npos);
}

}  // namespace
