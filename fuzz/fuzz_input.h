// Turns a fuzzer's bytes into a line as the serial thread assembles it: one
// character per byte, whatever its value, so that the parsers' positions are
// byte positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <wx/string.h>

inline wxString line_from_bytes(const std::uint8_t* data, std::size_t size)
{
    wxString line;
    line.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        line.append(wxUniChar(static_cast<unsigned int>(data[i])));
    return line;
}
