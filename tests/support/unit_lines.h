// Builds the unit's fixed-width lines for the tests, character by character,
// so that each case shows exactly which positions it puts where.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

namespace unit_lines {

struct Placed {
    size_t pos;
    std::string text;
};

// A line of `length` characters: blanks, the prefix at 0, ',' at each comma
// position, then each text at its position (extending the line if needed).
inline std::string fixed(size_t length, const std::string& prefix, std::initializer_list<size_t> commas,
                         std::initializer_list<Placed> texts = {})
{
    std::string line(length, ' ');
    line.replace(0, prefix.size(), prefix);
    for (size_t pos : commas)
        line[pos] = ',';
    for (const Placed& p : texts) {
        if (line.size() < p.pos + p.text.size())
            line.resize(p.pos + p.text.size(), ' ');
        line.replace(p.pos, p.text.size(), p.text);
    }
    return line;
}

inline std::string with(std::string line, size_t pos, const std::string& text)
{
    if (line.size() < pos + text.size())
        line.resize(pos + text.size(), ' ');
    line.replace(pos, text.size(), text);
    return line;
}

inline wxString wx(const std::string& line) { return wxString::FromAscii(line.c_str()); }

// A version reply of the given family ("VENTRIX" or "MAVRODEK") with its
// labels in the short column set: "Ver:" at 80, "SW Date:" at 96.
inline std::string version_line(const std::string& family, const std::string& version,
                                const std::string& date = "01/01/01")
{
    std::string line = with("    " + family + " ", 80, "Ver:");
    line = with(line, 88, version);
    line = with(line, 96, "SW Date:");
    return with(line, 104, date);
}

// The line with each of its commas in turn replaced by `other`.
inline std::vector<std::string> commas_replaced(const std::string& line, const std::string& other)
{
    std::vector<std::string> variants;
    for (size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] == ',')
            variants.push_back(with(line, pos, other));
    }
    return variants;
}

}  // namespace unit_lines
