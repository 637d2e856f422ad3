// printf-style formatting in the "C" locale, whatever the desktop's locale:
// the unit's readings always show '.' as their decimal point.
#pragma once

#include <wx/string.h>

wxString c_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with a format chosen at run time; the caller vouches that its one
// conversion matches the argument.
wxString c_format_double(const wxString& format, double value);
wxString c_format_int(const wxString& format, int value);
