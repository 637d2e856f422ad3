// The serial device behind a COM port, as the serial thread uses it. One
// platform layer implements it (POSIX termios, or the Win32 communications
// calls on Windows); the thread, its loop and the tests know only this
// interface.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Why a device did not open.
struct OpenFailure {
    std::string device;          // the device tried
    std::string reason;          // the system's explanation: "in use by another program"
    // The account may not use the device (EACCES, EPERM). Never on Windows,
    // where a refused open means another program holds the port.
    bool access_denied = false;
};

// What became of one read or write.
enum class PortIo {
    done,         // the bytes moved (a read may move none)
    device_gone,  // the device went away: unplugged adapter, hung-up line
    failed,       // any other failure
};

// The unit's line settings, which every port layer sets (configure below)
// and the status line reports: 8 data bits, no parity, one stop bit.
struct LineSettings {
    char data_bits;
    char parity;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    char stop_bits;  // 0 one, 1 one and a half, 2 two
};
inline constexpr LineSettings unit_line{8, 0, 0};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the device for reading and writing, exclusively: no other program
    // can open it while we hold it. On failure the port stays closed and
    // *failure says why.
    virtual bool open(const std::string& device, OpenFailure* failure) = 0;

    // The unit's line: unit_line's settings, no flow control, raw bytes
    // both ways, DTR and RTS raised, at the given rate.
    // False when the device refused them; it then keeps its old settings.
    virtual bool configure(int baud) = 0;

    // Drops whatever the device received and has not been read.
    virtual void discard_input() = 0;

    // Returns at once with the bytes already received, possibly none.
    virtual PortIo read(char* buffer, std::size_t size, std::size_t* count) = 0;

    // Writes all bytes, giving up after 10 ms per byte plus 10 s; a write
    // that runs out of time has failed.
    virtual PortIo write(const char* data, std::size_t size) = 0;

    // Waits until every byte written has left the device, the UART's own
    // buffer included: a write returns once the system holds the bytes, and
    // restoring the settings or changing the rate before they are out would
    // send the rest at the wrong rate. Waits at most the write time limit
    // for the bytes still held; false when they did not all leave in that
    // time (what is left is then dropped) or the device failed.
    virtual bool drain() = 0;

    // Restores the device's settings from before the open and releases it.
    // Does nothing when the port is closed. Whoever closes after writing
    // drains first.
    virtual void close() = 0;

    virtual bool is_open() const = 0;

    // Waits until the device has bytes to read or has gone away, wake() is
    // called, or `timeout_ms` milliseconds pass (negative: no limit). With
    // the port closed it waits for wake() or the time only. A wake() made
    // since the last wait returned ends the next one at once, so none is
    // lost between a check and the wait.
    // The one call made without the lock that guards all the others, so
    // that a waiting reader never holds up the other thread: whoever closes
    // the port while a wait may be in progress relies on close() waking it.
    virtual void wait(int timeout_ms) = 0;

    // Ends the wait in progress, or else the next one. Any thread, any time.
    virtual void wake() = 0;
};

// The platform's port layer.
std::unique_ptr<SerialPort> make_serial_port();

