// The port layer on POSIX systems: a terminal device configured with termios.
#pragma once

#include <termios.h>

#include "serial_port.h"

class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool open(const std::string& device, std::string* reason) override;
    bool configure(int baud) override;
    void discard_input() override;
    PortIo read(char* buffer, std::size_t size, std::size_t* count) override;
    PortIo write(const char* data, std::size_t size) override;
    void close() override;
    bool is_open() const override { return fd >= 0; }

private:
    bool hung_up() const;

    int fd = -1;
    termios settings_before_open{};
};
