/*
 * Maps a port digit to a device path, which a non-empty environment variable overrides.
 */
#include <cstdlib>

#include "serial_port.h"

char com_port_digit(char digit)
{
    return digit >= '1' && digit <= '9' ? digit : '1';
}

std::string com_device_path(char digit)
{
    const char port = com_port_digit(digit);
    const std::string variable = std::string("QUORVEX_COM") + port;
    if (const char* device = std::getenv(variable.c_str()); device != nullptr && *device != '\0')
        return device;
    // Device numbers start at zero: '1' gives /dev/ttyS0.
    return std::string("/dev/ttyS") + static_cast<char>(port - 1);
}
