// How the setup form reads the numbers typed into its text fields: the C
// library's rules in the "C" locale, whatever the desktop's locale, so a
// German desktop does not turn "12.5" into 12.
#pragma once

#include <wx/string.h>

#include "setup_fields.h"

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

// What the unit on the line reported for a text field of the form.
struct ReportedNumber {
    bool empty = false;  // it reported the field without a value
    int held = 0;        // its value as the model holds it (tens, tenths)
};

// Why the unit's fuel block cannot carry `typed` for the text field `entry`
// as the operator means it, as a sentence or two for the operator naming the
// field; empty when it can. Nothing is rounded or cut behind the operator's
// back: a text that is not one number, a number outside what the unit's
// field holds, or a number finer than the unit keeps is refused. A blank
// field goes out as dashes, which leave the unit's value: it may stay blank
// only where the unit reported it so; likewise a negative offset only where
// it is the unit's own.
wxString number_refusal(const SetupFieldInfo& entry, const wxString& typed, const ReportedNumber& reported);
