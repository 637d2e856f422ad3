// Text from the system (device paths, what an adapter says it is) as the
// windows show it: UTF-8 as such, anything else byte for byte, never empty.
#pragma once

#include <string>
#include <wx/string.h>

inline wxString system_text(const std::string& text)
{
    const wxString decoded = wxString::FromUTF8(text.data(), text.size());
    return decoded.empty() && !text.empty() ? wxString::From8BitData(text.data(), text.size()) : decoded;
}
