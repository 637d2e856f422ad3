// The COM ports Windows lists, made into the program's list of devices:
// plain code, so that what the technician is offered follows from what the
// system reports (serial_devices_windows.cpp asks it) and can be tested
// with any set of ports.
#pragma once

#include <string>
#include <vector>

#include "serial_devices.h"

// A COM port as the system reports it.
struct PortRecord {
    std::string port_name;  // "COM7", as the device's registry key or SERIALCOMM gives it
    // Its device instance path, then its parent's and so on up
    // ("FTDIBUS\VID_0403+PID_6001+A12345A\0000", "USB\VID_0403&PID_6001\A12345");
    // none for a port only SERIALCOMM knows.
    std::vector<std::string> instance_paths;
    std::string friendly_name;  // "USB Serial Port (COM7)"; empty when it has none
    std::string kernel_device;  // "\Device\VCP0", what the port's name stands for; empty when not known
};

// "COM7" for COM7, com7 and \\.\COM7; empty for any other name.
std::string com_port_name(const std::string& name);

// The serial number of the USB device among `instance_paths`: the last
// part of a USB\VID_xxxx&PID_xxxx\ path. Windows makes up that part, with
// '&' in it, for a device that reports no serial number: then empty.
std::string usb_serial_number(const std::vector<std::string>& instance_paths);

// The ports of `listed` (SetupAPI), then those of `mapped` (the registry's
// SERIALCOMM) that `listed` lacks, as the scan lists them: USB adapters
// first. A name that is no COM port (LPT1) is left out.
DeviceScan ports_scan(const std::vector<PortRecord>& listed, const std::vector<PortRecord>& mapped);
