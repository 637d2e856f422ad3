#include "device_names.h"

#include <cctype>

std::string default_com_device(char port)
{
    return std::string("/dev/ttyS") + static_cast<char>(port - 1);
}

// Only a path from the root can name a device: a relative one would depend
// on the folder the program was started in.
bool names_a_device(const std::string& value)
{
    if (value.empty() || value.front() != '/')
        return false;
    for (const char c : value) {
        if (std::iscntrl(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

const char* not_a_device_name()
{
    return "is not a device path from the root (/dev/...)";
}

std::string device_name_key(const std::string& path)
{
    return path;
}
