/*
 * Merges two lists of port records into one scan without calling the system. Each record's name is
 * brought to the plain "COMn" form, which serves as the key for dropping duplicates and as the
 * base of the node. The records' instance paths then decide the USB grouping and supply the serial
 * number, before listing_order sorts the groups.
 */
#include "windows_ports.h"

#include <algorithm>
#include <cctype>

#include "printable.h"

namespace {

const std::string device_namespace = "\\\\.\\";

std::string upper_text(std::string text)
{
    // toupper is undefined for negative values, which a plain char holding a UTF-8 byte can have;
    // hence the cast.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

bool is_usb_path(const std::string& path)
{
    return upper_text(path.substr(0, 4)) == "USB\\";
}

SerialDevice device_of(const PortRecord& port, const std::string& name)
{
    SerialDevice device;
    device.node = device_namespace + name;
    // The first path is the port's own; those after it belong to its ancestors.
    device.stable_path = port.instance_paths.empty() ? std::string() : port.instance_paths.front();
    device.identity = port.kernel_device;
    device.description = !port.friendly_name.empty()   ? port.friendly_name
                         : !port.kernel_device.empty() ? "serial port " + port.kernel_device
                                                       : "serial port";
    // Two adapters of one make show the same name: their serial numbers
    // tell them apart.
    const std::string serial = usb_serial_number(port.instance_paths);
    if (!serial.empty())
        device.description += ", serial " + serial;
    device.description = printable_text(device.description);
    return device;
}

}  // namespace

std::string com_port_name(const std::string& name)
{
    const std::string folded = upper_text(name);
    const std::string bare = folded.rfind(device_namespace, 0) == 0 ? folded.substr(device_namespace.size()) : folded;
    // "\\.\com12" arrives here as "COM12" and leaves "12"; a bare "COM" leaves nothing.
    const std::string digits = bare.size() > 3 && bare.rfind("COM", 0) == 0 ? bare.substr(3) : std::string();
    // Accepts 1 to 999 without leading zeros, so "COM07" cannot pass as a second name for COM7.
    const bool number = !digits.empty() && digits.size() <= 3 && digits.front() != '0' &&
                        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return number ? "COM" + digits : std::string();
}

std::string usb_serial_number(const std::vector<std::string>& instance_paths)
{
    for (const std::string& path : instance_paths) {
        if (!is_usb_path(path))
            continue;
        const std::size_t slash = path.find_last_of('\\');
        const std::string last = path.substr(slash + 1);
        // Takes only paths of exactly three parts: in "USB\VID_0403&PID_6001\A12345" the first
        // backslash after "USB\" is also the last. A last part with '&' does not end the search,
        // since an ancestor further up may carry the real serial number.
        if (slash > 4 && path.find('\\', 4) == slash && !last.empty() && last.find('&') == std::string::npos)
            return last;
    }
    return std::string();
}

DeviceScan ports_scan(const std::vector<PortRecord>& listed, const std::vector<PortRecord>& mapped)
{
    std::vector<std::string> names;
    std::vector<SerialDevice> usb_adapters;
    std::vector<SerialDevice> others;
    // The order matters: the first record of a name wins, so a COM7 found in both lists keeps the
    // instance paths and friendly name of `listed`.
    for (const std::vector<PortRecord>* ports : {&listed, &mapped}) {
        for (const PortRecord& port : *ports) {
            const std::string name = com_port_name(port.port_name);
            if (name.empty() || std::find(names.begin(), names.end(), name) != names.end())
                continue;
            names.push_back(name);
            // One USB ancestor is enough: an "FTDIBUS\..." port counts as USB through its parent's
            // path.
            const bool usb = std::any_of(port.instance_paths.begin(), port.instance_paths.end(), is_usb_path);
            (usb ? usb_adapters : others).push_back(device_of(port, name));
        }
    }
    DeviceScan scan;
    scan.devices = listing_order(std::move(usb_adapters), std::move(others));
    return scan;
}
