// How the setup form reads the numbers typed into its text fields: the C
// library's rules in the "C" locale, whatever the desktop's locale, so a
// German desktop does not turn "12.5" into 12.
#pragma once

#include <wx/string.h>

// Leading white space, an optional sign and the longest run of decimal
// digits after it; the rest is ignored. No digit there gives 0; a number
// beyond the 32-bit range gives INT_MAX or INT_MIN.
int form_int(const wxString& text);

// Leading white space, an optional sign, digits with an optional '.' and
// fraction, and an optional exponent: the longest such leading part, as a
// double; no such part gives 0.0. ',' is not a decimal point.
double form_decimal(const wxString& text);

// The whole text is one number as form_int or form_decimal reads it, with
// nothing after it but white space: "60,5", "12 gal", "abc" and an empty
// or blank text are not, so reading them would send another number than
// the one the operator meant.
bool reads_whole_int(const wxString& text);
bool reads_whole_decimal(const wxString& text);

// A value in the unit's tenths (123.4 gives 1234), rounded to the nearest
// whole number; values beyond the range of int stop at its ends.
int form_tenths(double value);
