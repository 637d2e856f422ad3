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

// The lexing every reader of numbers shares, the unit's fields above and
// the setup form's text fields (notebook/form_numbers.h): the white space
// the C library skips ("C" locale), one sign, runs of decimal digits. Each
// takes a position in the text and returns the position after what it read.
bool is_blank(wxUniChar c);
bool is_digit(wxUniChar c);
// One '+' or '-' at `pos`, if there is one; *negative tells which.
size_t skip_sign(const wxString& text, size_t pos, bool* negative);
// Leading blanks, then one optional sign.
size_t skip_blanks_and_sign(const wxString& text, bool* negative);
// The run of digits from `pos` (none: `pos` itself).
size_t skip_digits(const wxString& text, size_t pos);
// The run of digits from `pos` as a magnitude, which stops at `cap` (a
// number of the range of int, or a little beyond); *capped tells whether
// the digits went beyond it.
size_t read_digits(const wxString& text, size_t pos, long long cap, long long* magnitude, bool* capped);
// Digits with at most one '.' among them ("12", "12.5", ".5", "12."),
// counting the digits in *digits.
size_t skip_point_number(const wxString& text, size_t pos, size_t* digits);
// Nothing but blanks from `pos` to the end.
bool only_blanks_from(const wxString& text, size_t pos);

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
