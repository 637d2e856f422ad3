// The port layer on POSIX systems: a terminal device configured with termios.
#pragma once

#include <atomic>
#include <termios.h>

#include "serial_port.h"
#include "write_budget.h"

class PosixSerialPort final : public SerialPort {
public:
    explicit PosixSerialPort(WriteBudget budget = WriteBudget());
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool open(const std::string& device, OpenFailure* failure) override;
    bool configure(int baud) override;
    void discard_input() override;
    PortIo read(char* buffer, std::size_t size, std::size_t* count) override;
    PortIo write(const char* data, std::size_t size) override;
    bool drain() override;
    void close() override;
    bool is_open() const override { return fd >= 0; }
    void wait(int timeout_ms) override;
    void wake() override;

private:
    bool hung_up() const;

    const WriteBudget write_budget;
    // Atomic because wait() reads it while the other thread may close.
    std::atomic<int> fd{-1};
    // A self-pipe: wake() writes a byte, wait() watches and empties it.
    int wake_read = -1;
    int wake_write = -1;
    termios settings_before_open{};
};
