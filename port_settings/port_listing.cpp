/*
 * Turns routes and a device scan into text: one-line rows for the port choice and an aligned table
 * for the full list. Routes are looked up in the scan, so a device reached by another path is
 * still recognised and shown with its node. The table is gathered as plain cells first and laid
 * out last, because a column's width depends on all its rows.
 */
#include "port_listing.h"

#include <algorithm>
#include <vector>

namespace {

const char* const not_present = "(not present)";

// A listed device's description, with its node when reached by another path.
std::string described(const SerialDevice& device, const std::string& path)
{
    return path == device.node ? device.description : device.description + " (" + device.node + ")";
}

std::string table(const std::vector<std::array<std::string, 5>>& rows)
{
    std::array<std::size_t, 5> widths{};
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        // Two blanks follow the widest cell: PORT and COM1 take four characters, so DEVICE starts
        // at the seventh.
        for (std::size_t column = 0; column < row.size(); ++column)
            line += row[column] + std::string(widths[column] - row[column].size() + 2, ' ');
        // The last column's padding is dropped, which also leaves no trailing blanks when the
        // description is empty.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

}  // namespace

std::string device_text(const std::string& path, const DeviceScan& scan)
{
    if (const SerialDevice* device = scan.find(path))
        return device->node + "  " + device->description;
    if (!scan.present(path))
        return path + "  " + not_present;
    // Present but not listed by the scan: there is no description to add.
    return path;
}

std::string port_row_text(char digit, const ComRoute& route, const DeviceScan& scan)
{
    return std::string(1, digit) + "  " + device_text(route.device, scan);
}

std::array<std::string, 9> port_choice_rows(const std::array<ComRoute, 9>& routes, const DeviceScan& scan)
{
    std::array<std::string, 9> rows;
    for (std::size_t index = 0; index < rows.size(); ++index)
        rows[index] = port_row_text(static_cast<char>('1' + index), routes[index], scan);
    return rows;
}

std::string port_list_text(const std::array<ComRoute, 9>& routes, const DeviceScan& scan)
{
    std::vector<std::array<std::string, 5>> rows = {{"PORT", "DEVICE", "FROM", "PRESENT", "DESCRIPTION"}};
    // These point into scan.devices and are compared by address below, so two devices with equal
    // descriptions stay distinct. A device that two ports open is merely entered twice.
    std::vector<const SerialDevice*> opened;
    for (std::size_t index = 0; index < routes.size(); ++index) {
        const ComRoute& route = routes[index];
        const SerialDevice* device = scan.find(route.device);
        if (device != nullptr)
            opened.push_back(device);
        rows.push_back({"COM" + std::to_string(index + 1), route.device, route_source_name(route.source),
                        scan.present(route.device) ? "yes" : "no",
                        device != nullptr ? described(*device, route.device) : std::string()});
    }
    for (const SerialDevice& device : scan.devices) {
        if (std::find(opened.begin(), opened.end(), &device) == opened.end())
            rows.push_back({"-", device.saved_path(), "-", "yes", described(device, device.saved_path())});
    }
    return table(rows);
}
