/*
 * Builds the options to offer for each of nine ports, and turns the picked entries back into
 * assignments to save. Each option pairs a text to show with the string to store, so
 * chosen_assignments() needs only the picked indexes, in the same port order.
 */
#include "assign_choices.h"

#include "port_listing.h"

AssignChoice assign_choice(char digit, const ComRoute& route, const std::string& saved, const DeviceScan& scan)
{
    AssignChoice choice;
    if (route.source == RouteSource::environment) {
        // The single option still carries the saved value, so the stored assignment survives while
        // the environment overrides it.
        choice.options.push_back(
            {route.device + "  (set by QUORVEX_COM" + std::string(1, digit) + " in the environment)", saved});
        choice.locked = true;
        return choice;
    }
    const std::string fallback = com_route(digit, PortAssignments()).device;
    choice.options.push_back({"default: " + device_text(fallback, scan), std::string()});
    const SerialDevice* saved_device = saved.empty() ? nullptr : scan.find(saved);
    for (const SerialDevice& device : scan.devices) {
        // The size before the append is the coming entry's index: 3 for the third device, after
        // the default and two others.
        if (&device == saved_device)
            choice.selected = choice.options.size();
        choice.options.push_back({device_text(device.node, scan), device.saved_path()});
    }
    // A saved device that the scan did not find stays on offer and selected, so that saving keeps
    // it.
    if (!saved.empty() && saved_device == nullptr) {
        choice.selected = choice.options.size();
        choice.options.push_back({device_text(saved, scan), saved});
    }
    return choice;
}

std::array<AssignChoice, 9> assign_choices(const PortAssignments& saved, const DeviceScan& scan)
{
    const std::array<ComRoute, 9> routes = com_routes(saved);
    std::array<AssignChoice, 9> choices;
    for (std::size_t index = 0; index < choices.size(); ++index)
        choices[index] = assign_choice(static_cast<char>('1' + index), routes[index], saved.device[index], scan);
    return choices;
}

PortAssignments chosen_assignments(const std::array<AssignChoice, 9>& choices,
                                   const std::array<std::size_t, 9>& selected)
{
    PortAssignments chosen;
    for (std::size_t index = 0; index < choices.size(); ++index) {
        const std::vector<AssignOption>& options = choices[index].options;
        // An index past the list leaves that port's entry as PortAssignments made it.
        if (selected[index] < options.size())
            chosen.device[index] = options[selected[index]].saved;
    }
    return chosen;
}
