#include "form_numbers.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool is_c_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The field's text as bytes; anything outside ASCII ends a number anyway.
std::string bytes_of(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text)
        out.push_back(c.IsAscii() ? static_cast<char>(c.GetValue()) : '\x7f');
    return out;
}

std::size_t skip_space_and_sign(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && is_c_space(s[i]))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    return i;
}

// Where the number form_int reads ends: leading white space, a sign and a
// run of digits; npos when there is no digit there.
std::size_t int_number_end(const std::string& s)
{
    std::size_t i = skip_space_and_sign(s);
    const std::size_t digits_from = i;
    while (i < s.size() && is_digit(s[i]))
        ++i;
    return i == digits_from ? std::string::npos : i;
}

// Where the number form_decimal reads ends: digits with an optional '.' and
// fraction (at least one digit in all), then an exponent if one follows in
// full; npos when there is no such number.
std::size_t decimal_number_end(const std::string& s)
{
    std::size_t i = skip_space_and_sign(s);
    std::size_t digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && is_digit(s[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return std::string::npos;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j]))
                ++j;
            return j;
        }
    }
    return i;
}

bool only_space_from(const std::string& s, std::size_t i)
{
    for (; i < s.size(); ++i) {
        if (!is_c_space(s[i]))
            return false;
    }
    return true;
}

locale_t c_locale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

int form_int(const wxString& text)
{
    const std::string s = bytes_of(text);
    std::size_t i = 0;
    while (i < s.size() && is_c_space(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturated; the digits left change nothing
    }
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
    const std::string s = bytes_of(text);
    const std::size_t end = decimal_number_end(s);
    if (end == std::string::npos)
        return 0.0;
    // strtod_l reads exactly the part checked above: only the grammar of a
    // decimal number, never "inf", "nan" or hexadecimal.
    const std::string number = s.substr(0, end);
    return strtod_l(number.c_str(), nullptr, c_locale());
}

bool reads_whole_int(const wxString& text)
{
    const std::string s = bytes_of(text);
    const std::size_t end = int_number_end(s);
    return end != std::string::npos && only_space_from(s, end);
}

bool reads_whole_decimal(const wxString& text)
{
    const std::string s = bytes_of(text);
    const std::size_t end = decimal_number_end(s);
    return end != std::string::npos && only_space_from(s, end);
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
