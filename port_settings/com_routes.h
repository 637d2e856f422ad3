// Which device each COM port of the unit's documentation opens. COM port n
// opens, in this order: the device named by the environment variable
// QUORVEX_COM<n> when it is set and not empty; otherwise the device assigned
// in the settings file; otherwise /dev/ttyS<n-1> on Linux, \\.\COM<n> on
// Windows.
#pragma once

#include <array>
#include <string>

#include "port_assignments.h"

enum class RouteSource {
    environment,  // QUORVEX_COM<n>
    settings,     // the settings file
    fallback,     // default_com_device: /dev/ttyS<n-1>, \\.\COM<n>
};

struct ComRoute {
    std::string device;
    RouteSource source = RouteSource::fallback;
};

// "environment", "settings" or "default".
const char* route_source_name(RouteSource source);

// The route of COM port `digit` ('1' to '9') with `saved` as the settings.
ComRoute com_route(char digit, const PortAssignments& saved);
// All nine, COM1 first.
std::array<ComRoute, 9> com_routes(const PortAssignments& saved);

// The device to open for COM port `digit` now, the settings file read
// afresh and a saved adapter found where it is now (device_to_open); any
// character outside '1' to '9' is port 1.
std::string com_device_path(char digit);

// The digit itself, with anything outside '1' to '9' read as '1'.
char com_port_digit(char digit);
