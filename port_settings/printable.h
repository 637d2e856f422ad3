// Text from outside the program (a settings file, a USB device's strings)
// on its way to a terminal or a window: control characters are written as
// \xNN, so a line can neither break nor carry a terminal's escape sequence.
#pragma once

#include <cstdio>
#include <string>

inline std::string printable_text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}
