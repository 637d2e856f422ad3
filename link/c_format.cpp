/*
 * Formats into a stack buffer and goes to the heap only for longer text, holding the calling
 * thread in the "C" locale throughout.
 */
#include "c_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "c_locale.h"

namespace {

wxString vformat(const char* format, va_list args)
{
    CLocaleScope c_locale;
    char small[128];
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    if (length < 0) {
        va_end(again);
        return wxString();
    }
    // The length leaves out the terminator: 127 characters still fit in small, 128 go to the heap.
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        return wxString::From8BitData(small, static_cast<std::size_t>(length));
    }
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    return wxString::From8BitData(large.data(), static_cast<std::size_t>(length));
}

}  // namespace

wxString c_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wxString text = vformat(format, args);
    va_end(args);
    return text;
}

wxString c_format_double(const wxString& format, double value)
{
    return c_format(format.ToAscii().data(), value);
}

wxString c_format_int(const wxString& format, int value)
{
    return c_format(format.ToAscii().data(), value);
}
