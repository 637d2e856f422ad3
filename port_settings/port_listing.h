// What each COM port opens, as the technician reads it: the rows of the port
// choice and the text of `quorvex --list-ports`.
#pragma once

#include <array>
#include <string>

#include "com_routes.h"
#include "serial_devices.h"

// The device `path` opens, followed by what it is: "/dev/ttyUSB0  FTDI
// FT232R USB UART, serial A12345" for a listed device (named by its node,
// however it was reached), "/dev/ttyS1  (not present)" when nothing is
// there, the path alone for any other device.
std::string device_text(const std::string& path, const DeviceScan& scan);

// A row of the port choice: the port's digit, then device_text of its route.
std::string port_row_text(char digit, const ComRoute& route, const DeviceScan& scan);

// The nine rows of the port choice, COM1 first.
std::array<std::string, 9> port_choice_rows(const std::array<ComRoute, 9>& routes, const DeviceScan& scan);

// The nine COM ports, each with the device it opens, where that came from,
// whether it is present and what it is; then every listed device that no
// COM port opens. A table with a heading, one line each.
std::string port_list_text(const std::array<ComRoute, 9>& routes, const DeviceScan& scan);
