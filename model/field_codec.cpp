/*
 * Turns fixed-width text fields into numbers and numbers back into text, without the C library's
 * number parsing. The small scanners take a position and return the one after what they read, so a
 * reader chains them and accepts a field only when the last position is the end of the text. The
 * store functions cut a field out of a line, convert it and write the member only on success.
 * Nothing is kept between calls.
 */
#include "field_codec.h"

#include <climits>
#include <cstdio>

namespace field_codec {

bool is_blank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(wxUniChar c) { return c >= '0' && c <= '9'; }

size_t skip_sign(const wxString& text, size_t pos, bool* negative)
{
    *negative = false;
    if (pos < text.length() && (text[pos] == '+' || text[pos] == '-')) {
        *negative = text[pos] == '-';
        ++pos;
    }
    return pos;
}

size_t skip_blanks_and_sign(const wxString& text, bool* negative)
{
    size_t pos = 0;
    while (pos < text.length() && is_blank(text[pos]))
        ++pos;
    return skip_sign(text, pos, negative);
}

size_t skip_digits(const wxString& text, size_t pos)
{
    while (pos < text.length() && is_digit(text[pos]))
        ++pos;
    return pos;
}

size_t read_digits(const wxString& text, size_t pos, long long cap, long long* magnitude, bool* capped)
{
    *magnitude = 0;
    *capped = false;
    // The loop runs on past the cap so that the returned position is still the end of the digits,
    // which to_int compares with the field's length.
    for (; pos < text.length() && is_digit(text[pos]); ++pos) {
        // Once capped, the digits left change nothing.
        if (*capped)
            continue;
        *magnitude = *magnitude * 10 + (static_cast<int>(text[pos].GetValue()) - '0');
        if (*magnitude > cap) {
            *magnitude = cap;
            *capped = true;
        }
    }
    return pos;
}

size_t skip_point_number(const wxString& text, size_t pos, size_t* digits)
{
    const size_t whole_from = pos;
    pos = skip_digits(text, pos);
    *digits = pos - whole_from;
    // A lone "." passes here with a digit count of 0, so callers must check the count; in "1.2.3"
    // the scan stops at the second point.
    if (pos < text.length() && text[pos] == '.') {
        const size_t fraction_from = pos + 1;
        pos = skip_digits(text, fraction_from);
        *digits += pos - fraction_from;
    }
    return pos;
}

bool only_blanks_from(const wxString& text, size_t pos)
{
    for (; pos < text.length(); ++pos) {
        if (!is_blank(text[pos]))
            return false;
    }
    return true;
}

wxString text_at(const wxString& text, size_t first, size_t count)
{
    // A field wholly past the end of a short line comes out empty, which to_int refuses, so the
    // store functions leave their member alone.
    if (first >= text.length())
        return wxString();
    return text.substr(first, count);
}

bool to_int(const wxString& field, int* value)
{
    bool negative;
    const size_t digits_from = skip_blanks_and_sign(field, &negative);
    // The magnitude may reach INT_MAX + 1, which a negative field needs for INT_MIN.
    long long magnitude;
    bool capped;
    const size_t end = read_digits(field, digits_from, static_cast<long long>(INT_MAX) + 1, &magnitude, &capped);
    // An empty field or a bare sign has no digits, and a trailing blank leaves end short of the
    // length; both are refused.
    if (end == digits_from || end != field.length() || capped)
        return false;
    const long long result = negative ? -magnitude : magnitude;
    // Only an unsigned or positive 2147483648 fails here; with a minus it is INT_MIN and is
    // accepted.
    if (result > INT_MAX)
        return false;
    *value = static_cast<int>(result);
    return true;
}

bool to_decimal(const wxString& field, double* value)
{
    bool negative;
    const size_t number_from = skip_blanks_and_sign(field, &negative);
    size_t digits;
    const size_t end = skip_point_number(field, number_from, &digits);
    if (digits == 0 || end != field.length())
        return false;

    // The digits form one whole number, divided once by the power of ten of
    // the decimals: exact to the last bit for every field the unit sends.
    double mantissa = 0;
    // For "-12.50" the mantissa grows to 1250 and the divisor to 100, giving 12.5 before the sign
    // is applied.
    double divisor = 1;
    bool point = false;
    for (size_t pos = number_from; pos < end; ++pos) {
        const wxUniChar c = field[pos];
        if (c == '.') {
            point = true;
            continue;
        }
        mantissa = mantissa * 10 + (static_cast<int>(c.GetValue()) - '0');
        if (point)
            divisor *= 10;
    }
    const double result = mantissa / divisor;
    *value = negative ? -result : result;
    return true;
}

unsigned char to_code(int value)
{
    // 300 becomes 44 and -1 becomes 255; the step through unsigned makes the wrap well defined for
    // negative values.
    return static_cast<unsigned char>(static_cast<unsigned int>(value) & 0xFFu);
}

bool store_int(const wxString& line, size_t first, size_t width, int* member)
{
    int value;
    if (!to_int(text_at(line, first, width), &value))
        return false;
    *member = value;
    return true;
}

bool store_code(const wxString& line, size_t first, size_t width, unsigned char* member)
{
    int value;
    if (!to_int(text_at(line, first, width), &value))
        return false;
    *member = to_code(value);
    return true;
}

bool matches_template(const wxString& line, size_t length, const char* prefix,
                      const std::vector<size_t>& commas)
{
    if (line.length() != length || !line.StartsWith(prefix))
        return false;
    for (size_t pos : commas) {
        if (pos >= line.length() || line[pos] != ',')
            return false;
    }
    return true;
}

wxString write_field(int value, int width)
{
    if (value < 0)
        return wxString('-', static_cast<size_t>(width));
    char digits[32];
    // With width 2, 5 gives "05" and 123 gives "123".
    std::snprintf(digits, sizeof digits, "%0*d", width, value);
    return wxString(digits);
}

wxString tenths_text(int tenths)
{
    // Widened before negating, so INT_MIN does not overflow; the sign is printed apart because -5
    // / 10 is 0 and would lose it.
    const long long magnitude = tenths < 0 ? -static_cast<long long>(tenths) : tenths;
    return wxString::Format("%s%lld.%lld", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

}  // namespace field_codec
