// Our strings are UTF-8; Windows' wide calls take UTF-16. And the system's
// reason for a failure, as a text to show. Windows only.
#pragma once

#include <string>

std::wstring wide_text(const std::string& utf8);
std::string utf8_text(const std::wstring& wide);

// The system's text for an error code of GetLastError, without its final
// full stop and line end: "Access is denied".
std::string system_error_text(unsigned long code);
