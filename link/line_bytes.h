// A command line as the port gets it: one byte per character. Commands are
// ASCII, and a character that is not a byte goes out as '?' rather than as
// a different command.
#pragma once

#include <string>
#include <wx/string.h>

inline std::string line_bytes(const wxString& line)
{
    std::string bytes;
    bytes.reserve(line.length());
    for (wxUniChar ch : line) {
        const wxUint32 code = ch.GetValue();
        bytes.push_back(code < 256 ? static_cast<char>(code) : '?');
    }
    return bytes;
}
