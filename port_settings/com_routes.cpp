/*
 * Settles the device for a COM port by trying its sources in turn and stopping at the first that
 * names one. The source travels with the device, so a listing can say where it came from. Both
 * com_routes and com_device_path go through com_route, so what is listed and what is opened follow
 * the same order.
 */
#include "com_routes.h"

#include <cstdlib>

#include "device_names.h"
#include "serial_devices.h"
#include "settings_file.h"

const char* route_source_name(RouteSource source)
{
    switch (source) {
    case RouteSource::environment: return "environment";
    case RouteSource::settings: return "settings";
    case RouteSource::fallback: return "default";
    }
    return "default";
}

char com_port_digit(char digit)
{
    return digit >= '1' && digit <= '9' ? digit : '1';
}

ComRoute com_route(char digit, const PortAssignments& saved)
{
    const char port = com_port_digit(digit);
    const std::string variable = std::string("QUORVEX_COM") + port;
    if (const char* device = std::getenv(variable.c_str()); device != nullptr && *device != '\0')
        return {device, RouteSource::environment};
    // The digit was clamped above, so '7' gives index 6 and no character can index outside the
    // nine entries.
    const std::string& assigned = saved.device[static_cast<std::size_t>(port - '1')];
    if (!assigned.empty())
        return {assigned, RouteSource::settings};
    return {default_com_device(port), RouteSource::fallback};
}

std::array<ComRoute, 9> com_routes(const PortAssignments& saved)
{
    std::array<ComRoute, 9> routes;
    for (std::size_t index = 0; index < routes.size(); ++index)
        routes[index] = com_route(static_cast<char>('1' + index), saved);
    return routes;
}

std::string com_device_path(char digit)
{
    return device_to_open(com_route(digit, load_port_assignments()).device);
}
