// The serial devices really present on this machine. On Linux libudev finds
// them: USB serial adapters (ttyUSB*, ttyACM*) and built-in UARTs with a
// port behind them; pseudo-terminals and the ttyS names the kernel keeps
// without hardware are never listed. On Windows they are the COM ports
// that SetupAPI lists, and those only the registry's SERIALCOMM map knows.
// Any path can still be opened when named. The scan is one file a system
// (serial_devices_linux.cpp, serial_devices_windows.cpp).
#pragma once

#include <string>
#include <vector>

struct SerialDevice {
    std::string node;         // what opens it: "/dev/ttyUSB0", "\\.\COM7"
    // What finds it again in any USB socket, whatever name the system gave
    // it this time: its /dev/serial/by-id/ link on Linux, its device
    // instance path on Windows (USB\VID_0403&PID_6001\A12345, which carries
    // a USB adapter's serial number). Empty when it has none.
    std::string stable_path;
    std::string description;  // "FTDI FT232R USB UART, serial A12345", "built-in serial port"
    // What every path to the device shares (device_identity); empty when
    // not known.
    std::string identity;

    // The path to save for it: the stable one, else the node.
    const std::string& saved_path() const { return stable_path.empty() ? node : stable_path; }
};

struct DeviceScan {
    // USB adapters first, then the other ports, each in the order of their
    // names (ttyUSB2 before ttyUSB10, COM9 before COM10).
    std::vector<SerialDevice> devices;
    // The identities of tty names with no hardware behind them.
    std::vector<std::string> empty_names;

    // The listed device `path` opens now (the node itself, its stable path,
    // another name of it, or any other path to the same device); nullptr
    // when none.
    const SerialDevice* find(const std::string& path) const;
    // Whether opening `path` can reach a device: a listed one, or any
    // device the system knows that is not an empty tty name (a
    // pseudo-terminal named on purpose, say).
    bool present(const std::string& path) const;
    // What to open for the device saved as `saved`: the node of the listed
    // device it names, wherever that is now; else `saved` itself.
    std::string path_to_open(const std::string& saved) const;
};

// `usb_adapters` then `others`, each in the order of their nodes' names
// with numbers by value: the order of DeviceScan::devices.
std::vector<SerialDevice> listing_order(std::vector<SerialDevice> usb_adapters, std::vector<SerialDevice> others);

// Asks the system. Without udev (a container, no /sys) it returns what it
// can find, possibly nothing; it never waits for an event.
DeviceScan scan_serial_devices();

// What every path to the device at `path` shares, and no other device has:
// its device number on Linux ("188:0"), the kernel's name of the device a
// COM port stands for on Windows ("\Device\Serial0"). Empty when `path`
// reaches no device the system knows.
std::string device_identity(const std::string& path);

// What to open for the device saved as `saved` now. On Linux the path
// itself: the system follows a by-id link to wherever the adapter is. On
// Windows a device instance path is looked up among the ports present
// (path_to_open of a fresh scan), and a COM port's name is given its \\.\ form.
std::string device_to_open(const std::string& saved);
