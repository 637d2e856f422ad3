// The serial devices really present on this machine, found through libudev:
// USB serial adapters (ttyUSB*, ttyACM*) and built-in UARTs with a port
// behind them. Pseudo-terminals and the ttyS names the kernel keeps without
// hardware are never listed, although any path can still be opened when
// named.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct SerialDevice {
    std::string node;         // "/dev/ttyUSB0"
    std::string stable_path;  // its /dev/serial/by-id/ link; empty when it has none
    std::string description;  // "FTDI FT232R USB UART, serial A12345", "built-in serial port"
    dev_t number = 0;         // the device number, which every path to it shares

    // The path to save for it: the by-id link, which finds the adapter again
    // in any USB socket and under any ttyUSB number, else the node.
    const std::string& saved_path() const { return stable_path.empty() ? node : stable_path; }
};

struct DeviceScan {
    // USB adapters first, then the built-in ports, each in the order of
    // their names (ttyUSB2 before ttyUSB10).
    std::vector<SerialDevice> devices;
    // The device numbers of tty names with no hardware behind them.
    std::vector<dev_t> empty_names;

    // The listed device `path` opens now (the node itself, a link to it, or
    // any other path to the same device); nullptr when none.
    const SerialDevice* find(const std::string& path) const;
    // Whether opening `path` can reach a device: a listed one, or any
    // character device that is not an empty tty name (a pseudo-terminal
    // named on purpose, say).
    bool present(const std::string& path) const;
};

// Asks libudev. Without udev (a container, no /sys) it returns what it can
// find, possibly nothing; it never waits for an event.
DeviceScan scan_serial_devices();
