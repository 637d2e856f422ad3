// A machine's serial devices as a scan would list them, made by hand from
// devices every Linux system has, so that what they open is known without
// any hardware: /dev/full stands for an adapter reached through a link,
// /dev/zero for a ttyS name with no UART behind it, /dev/null for a device
// that is there but not listed (a pseudo-terminal named on purpose).
#pragma once

#include <filesystem>
#include <string>

#include "serial_devices.h"

const std::string ftdi_by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";

inline DeviceScan listed_devices()
{
    DeviceScan scan;
    scan.devices = {
        {"/dev/ttyUSB0", ftdi_by_id, "FTDI FT232R USB UART, serial A12345", ""},
        {"/dev/ttyUSB1", "", "Prolific USB-Serial Controller", device_identity("/dev/full")},
        {"/dev/ttyACM0", "", "Arduino Uno, serial 8573", ""},
        {"/dev/ttyS0", "", "built-in serial port", ""},
    };
    scan.empty_names = {device_identity("/dev/zero")};
    return scan;
}
