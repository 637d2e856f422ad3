// How this system names serial devices: what each COM port opens when
// nothing is assigned to it, which names the settings file may assign, and
// which names are one device's. One implementation a system
// (device_names_linux.cpp, device_names_windows.cpp).
#pragma once

#include <string>

// The device COM port `port` ('1' to '9') opens by default: /dev/ttyS<n-1>
// on Linux, \\.\COM<n> on Windows.
std::string default_com_device(char port);

// Whether the settings file may assign `value`, which is not empty: on
// Linux a path from the root; on Windows a COM port (COM7, \\.\COM7), any
// other device of the \\.\ namespace, or a device instance path
// (USB\VID_0403&PID_6001\A12345).
bool names_a_device(const std::string& value);

// Why a value names_a_device refuses is left out, after its key: "is not a
// device path from the root (/dev/...)".
const char* not_a_device_name();

// `path` in the form in which two names of one device are equal: on Windows
// COM7, com7 and \\.\COM7 are one port, and device instance paths are equal
// in any case; on Linux every path is its own.
std::string device_name_key(const std::string& path);
