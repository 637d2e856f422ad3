// What the Assign Devices dialog offers for each COM port: the default, every
// listed device, and the saved device when it is not among them (an adapter
// pulled out keeps its assignment unless the technician changes it).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "com_routes.h"
#include "serial_devices.h"

struct AssignOption {
    std::string label;  // what the choice shows
    std::string saved;  // what the settings file keeps for it; empty for the default
};

struct AssignChoice {
    std::vector<AssignOption> options;
    std::size_t selected = 0;
    // Set by the environment, which wins over the settings file: shown, not
    // changed. Its one option keeps the saved device as it is.
    bool locked = false;
};

// The choice for COM port `digit`, whose route is `route` and whose saved
// device is `saved` (empty when none).
AssignChoice assign_choice(char digit, const ComRoute& route, const std::string& saved, const DeviceScan& scan);

// The nine choices, COM1 first, for the routes of `saved`.
std::array<AssignChoice, 9> assign_choices(const PortAssignments& saved, const DeviceScan& scan);

// What the settings file is to keep when option `selected[n-1]` is picked
// for COM port n.
PortAssignments chosen_assignments(const std::array<AssignChoice, 9>& choices,
                                   const std::array<std::size_t, 9>& selected);
