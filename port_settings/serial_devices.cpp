/*
 * Orders the listed devices and answers questions about a path from one scan. Lookups go through
 * find, which compares names first and asks device_identity only when no name matches. present and
 * path_to_open build on its result, so they agree on which device a path means.
 */
#include "serial_devices.h"

#include <algorithm>
#include <cstdlib>

#include "device_names.h"

namespace {

// Name order with numbers by value: ttyUSB2 before ttyUSB10.
bool name_before(const std::string& a, const std::string& b)
{
    // Where the trailing number starts: 6 in ttyUSB10, giving the stem ttyUSB and the number 10. A
    // name made only of digits gives npos + 1, which is 0, and so an empty stem.
    const std::size_t a_digits = a.find_last_not_of("0123456789") + 1;
    const std::size_t b_digits = b.find_last_not_of("0123456789") + 1;
    const std::string a_stem = a.substr(0, a_digits);
    const std::string b_stem = b.substr(0, b_digits);
    if (a_stem != b_stem)
        return a_stem < b_stem;
    return std::strtoul(a.c_str() + a_digits, nullptr, 10) < std::strtoul(b.c_str() + b_digits, nullptr, 10);
}

}  // namespace

std::vector<SerialDevice> listing_order(std::vector<SerialDevice> usb_adapters, std::vector<SerialDevice> others)
{
    std::vector<SerialDevice> listed;
    // Each group is sorted by itself, so USB adapters come first whatever their names.
    for (std::vector<SerialDevice>* group : {&usb_adapters, &others}) {
        std::sort(group->begin(), group->end(),
                  [](const SerialDevice& a, const SerialDevice& b) { return name_before(a.node, b.node); });
        listed.insert(listed.end(), group->begin(), group->end());
    }
    return listed;
}

const SerialDevice* DeviceScan::find(const std::string& path) const
{
    const std::string key = device_name_key(path);
    // The pointer returned leads into devices and holds only while that vector is unchanged.
    for (const SerialDevice& device : devices) {
        if (key == device_name_key(device.node) || key == device_name_key(device.stable_path))
            return &device;
    }
    const std::string identity = device_identity(path);
    if (identity.empty())
        return nullptr;
    for (const SerialDevice& device : devices) {
        if (device.identity == identity)
            return &device;
    }
    return nullptr;
}

bool DeviceScan::present(const std::string& path) const
{
    if (find(path) != nullptr)
        return true;
    // An unlisted path still counts as present if it has an identity, unless empty_names holds
    // that identity.
    const std::string identity = device_identity(path);
    return !identity.empty() && std::find(empty_names.begin(), empty_names.end(), identity) == empty_names.end();
}

std::string DeviceScan::path_to_open(const std::string& saved) const
{
    const SerialDevice* device = find(saved);
    return device != nullptr ? device->node : saved;
}
