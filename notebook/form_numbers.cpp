#include "form_numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "c_locale.h"
#include "field_codec.h"
#include "setup_check.h"
#include "setup_fields.h"

namespace {

// Where the number form_int reads ends: leading white space, a sign and a
// run of digits; npos when there is no digit there.
std::size_t int_number_end(const wxString& text)
{
    bool negative;
    const std::size_t digits_from = field_codec::skip_blanks_and_sign(text, &negative);
    const std::size_t end = field_codec::skip_digits(text, digits_from);
    return end == digits_from ? wxString::npos : end;
}

// Where the number form_decimal reads ends: digits with an optional '.' and
// fraction (at least one digit in all), then an exponent if one follows in
// full; npos when there is no such number.
std::size_t decimal_number_end(const wxString& text)
{
    bool negative;
    std::size_t digits;
    const std::size_t i =
        field_codec::skip_point_number(text, field_codec::skip_blanks_and_sign(text, &negative), &digits);
    if (digits == 0)
        return wxString::npos;
    if (i < text.length() && (text[i] == 'e' || text[i] == 'E')) {
        bool exponent_negative;
        const std::size_t exponent_from = field_codec::skip_sign(text, i + 1, &exponent_negative);
        const std::size_t exponent_end = field_codec::skip_digits(text, exponent_from);
        if (exponent_end != exponent_from)
            return exponent_end;
    }
    return i;
}

}  // namespace

int form_int(const wxString& text)
{
    bool negative;
    const std::size_t digits_from = field_codec::skip_blanks_and_sign(text, &negative);
    // Saturated at INT_MAX + 1: the digits beyond change nothing.
    long long value;
    bool capped;
    field_codec::read_digits(text, digits_from, static_cast<long long>(INT_MAX) + 1, &value, &capped);
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double form_decimal(const wxString& text)
{
    const std::size_t end = decimal_number_end(text);
    if (end == wxString::npos)
        return 0.0;
    // c_strtod reads exactly the part checked above: only the grammar of a
    // decimal number, never "inf", "nan" or hexadecimal. That part is ASCII.
    const std::string number = text.substr(0, end).utf8_string();
    return c_strtod(number.c_str());
}

bool reads_whole_int(const wxString& text)
{
    const std::size_t end = int_number_end(text);
    return end != wxString::npos && field_codec::only_blanks_from(text, end);
}

bool reads_whole_decimal(const wxString& text)
{
    const std::size_t end = decimal_number_end(text);
    return end != wxString::npos && field_codec::only_blanks_from(text, end);
}

int form_tenths(double value)
{
    const double tenths = std::round(value * 10.0);
    if (std::isnan(tenths))
        return 0;
    if (tenths >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (tenths <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(tenths);
}

namespace {

// The highest value a text field may hold: what the unit holds, with the
// K-factors in pulses per gallon (the unit keeps tens).
int highest_sent(const SetupFieldInfo& entry)
{
    const int highest = highest_held(entry);
    return entry.value == FieldValue::tens ? highest * 10 + 9 : highest;
}

wxString range_text(const SetupFieldInfo& entry, int highest)
{
    if (entry.value == FieldValue::tenths)
        return "0.0 to " + field_codec::tenths_text(highest);
    return wxString::Format("0 to %d", highest);
}

bool only_blanks(const wxString& text)
{
    return field_codec::only_blanks_from(text, 0);
}

// A decimal that the unit's tenths hold exactly: 12.3 and 12.30, not 12.34.
bool whole_tenths(double value)
{
    const double tenths = value * 10.0;
    return std::fabs(tenths - std::round(tenths)) <= 1e-6 * std::max(1.0, std::fabs(tenths));
}

}  // namespace

wxString number_refusal(const SetupFieldInfo& entry, const wxString& typed, const ReportedNumber& reported)
{
    const wxString caption = wxString(entry.form.caption).Trim(false);
    if (reported.empty && only_blanks(typed))
        return wxString();
    const bool decimal = entry.value == FieldValue::tenths;
    if (!(decimal ? reads_whole_decimal(typed) : reads_whole_int(typed)))
        return wxString::Format("%s holds \"%s\", which is not a number.\n%s", caption, typed,
                                decimal ? "Type digits, with '.' as the decimal point." : "Type a whole number.");

    // A negative value goes out as dashes, which leave the unit's own value:
    // an offset the unit reports negative may stay, nothing else may.
    const int value = decimal ? form_tenths(form_decimal(typed)) : form_int(typed);
    const int highest = highest_sent(entry);
    const int units_own = entry.value == FieldValue::number && !reported.empty ? std::min(reported.held, 0) : 0;
    if (value > highest || !negative_value_kept(entry, value, units_own)) {
        wxString range = range_text(entry, highest);
        if (units_own < 0)
            range << wxString::Format(", or the unit's own %d, which it keeps", units_own);
        return wxString::Format("%s holds \"%s\", which the unit cannot store.\nType a number from %s.", caption,
                                typed, range);
    }

    if (entry.value == FieldValue::tens && value % 10 != 0)
        return wxString::Format("%s is kept in steps of 10: %d would be stored as %d.", caption, value,
                                value / 10 * 10);
    if (decimal && !whole_tenths(form_decimal(typed)))
        return wxString::Format("%s is kept in steps of 0.1: %s would be stored as %s.", caption,
                                wxString(typed).Trim().Trim(false), field_codec::tenths_text(value));
    return wxString();
}
