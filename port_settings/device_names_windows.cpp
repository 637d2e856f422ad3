/*
 * Recognises and compares the spellings of a device name on Windows. A value is tried as a COM
 * port first, through com_port_name, then as a namespace path or an instance path. device_name_key
 * begins with the same port test, so the spellings of one port share a key, and other names are
 * compared without regard to case.
 */
#include "device_names.h"

#include <algorithm>
#include <cctype>

#include "windows_ports.h"

namespace {

const std::string device_namespace = "\\\\.\\";

char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool starts_with_folded(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) { return upper(a) == upper(b); });
}

// USB\VID_0403&PID_6001\A12345: the enumerator's name, then what it knows
// the device by.
bool is_instance_path(const std::string& value)
{
    const std::size_t slash = value.find('\\');
    if (slash == 0 || slash == std::string::npos || slash + 1 == value.size())
        return false;
    return std::all_of(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(slash),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

std::string default_com_device(char port)
{
    return device_namespace + "COM" + port;
}

bool names_a_device(const std::string& value)
{
    if (std::any_of(value.begin(), value.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); }))
        return false;
    return !com_port_name(value).empty() ||
           (starts_with_folded(value, device_namespace) && value.size() > device_namespace.size()) ||
           is_instance_path(value);
}

const char* not_a_device_name()
{
    return "is not a COM port (COM7) or a device instance path (USB\\\\VID_0403&PID_6001\\\\A12345: "
           "the file doubles each backslash)";
}

std::string device_name_key(const std::string& path)
{
    const std::string port = com_port_name(path);
    if (!port.empty())
        return device_namespace + port;
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), upper);
    return key;
}
