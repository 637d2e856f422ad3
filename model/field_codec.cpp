#include "field_codec.h"

#include <climits>
#include <cstdio>

namespace field_codec {

namespace {

// The white space the C library skips before a number ("C" locale).
bool is_blank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(wxUniChar c) { return c >= '0' && c <= '9'; }

// Skips leading blanks and reads an optional sign; returns the position of
// the first character after them.
size_t skip_blanks_and_sign(const wxString& field, bool* negative)
{
    size_t pos = 0;
    while (pos < field.length() && is_blank(field[pos]))
        ++pos;
    *negative = false;
    if (pos < field.length() && (field[pos] == '+' || field[pos] == '-')) {
        *negative = field[pos] == '-';
        ++pos;
    }
    return pos;
}

}  // namespace

wxString text_at(const wxString& text, size_t first, size_t count)
{
    if (first >= text.length())
        return wxString();
    return text.substr(first, count);
}

bool to_int(const wxString& field, int* value)
{
    bool negative;
    size_t pos = skip_blanks_and_sign(field, &negative);
    if (pos >= field.length())
        return false;

    // The magnitude may reach INT_MAX + 1, which a negative field needs for INT_MIN.
    long long magnitude = 0;
    for (; pos < field.length(); ++pos) {
        wxUniChar c = field[pos];
        if (!is_digit(c))
            return false;
        magnitude = magnitude * 10 + (static_cast<int>(c.GetValue()) - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    long long result = negative ? -magnitude : magnitude;
    if (result > INT_MAX)
        return false;
    *value = static_cast<int>(result);
    return true;
}

bool to_decimal(const wxString& field, double* value)
{
    bool negative;
    size_t pos = skip_blanks_and_sign(field, &negative);

    // The digits form one whole number, divided once by the power of ten of
    // the decimals: exact to the last bit for every field the unit sends.
    double mantissa = 0;
    double divisor = 1;
    bool digits = false;
    bool point = false;
    for (; pos < field.length(); ++pos) {
        wxUniChar c = field[pos];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!is_digit(c))
            return false;
        digits = true;
        mantissa = mantissa * 10 + (static_cast<int>(c.GetValue()) - '0');
        if (point)
            divisor *= 10;
    }
    if (!digits)
        return false;
    double result = mantissa / divisor;
    *value = negative ? -result : result;
    return true;
}

unsigned char to_code(int value)
{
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
    std::snprintf(digits, sizeof digits, "%0*d", width, value);
    return wxString(digits);
}

wxString tenths_text(int tenths)
{
    const long long magnitude = tenths < 0 ? -static_cast<long long>(tenths) : tenths;
    return wxString::Format("%s%lld.%lld", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

}  // namespace field_codec
