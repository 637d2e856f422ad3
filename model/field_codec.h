// The conversions of the unit's fixed-width fields, each written once and used
// by every parser and builder. Plain C++ over wxString; independent of the
// locale (the unit always writes '.' as its decimal point).
#pragma once

#include <vector>
#include <wx/string.h>

namespace field_codec {

// The characters at positions first .. first+count-1, fewer (or none) when
// the text ends earlier. Never reads outside the text.
wxString text_at(const wxString& text, size_t first, size_t count);

// A whole field as a base-10 integer: leading blanks and one sign allowed,
// then one or more digits and nothing after them. False (and *value
// untouched) otherwise, also for a number outside the range of int.
bool to_int(const wxString& field, int* value);

// A whole field as a decimal number: leading blanks and one sign allowed,
// then digits with at most one '.', at least one digit, nothing after.
// No exponent, no hexadecimal, no "inf" or "nan": the unit never writes them
// and they would carry values no reading can hold.
bool to_decimal(const wxString& field, double* value);

// A setup code as stored by the model: the value modulo 256.
unsigned char to_code(int value);

// Converts the field at positions first .. first+width-1 into *member; a
// field that does not convert leaves the member as it was and gives false.
bool store_int(const wxString& line, size_t first, size_t width, int* member);
bool store_code(const wxString& line, size_t first, size_t width, unsigned char* member);

// True when the line has exactly the length, begins with the prefix, and
// holds ',' at every one of the comma positions.
bool matches_template(const wxString& line, size_t length, const char* prefix,
                      const std::vector<size_t>& commas);

// One field of a setup-write command: the value in decimal with leading
// zeros to the width (all its digits when it has more), or as many '-' as
// the width when the value is negative (no value on the form).
wxString write_field(int value, int width);

// A quantity held in tenths, as text with one decimal and always a '.':
// 150 gives "15.0", 5 gives "0.5", -5 gives "-0.5" (what "%.1f" of the
// value divided by 10 prints in the "C" locale).
wxString tenths_text(int tenths);

}  // namespace field_codec
