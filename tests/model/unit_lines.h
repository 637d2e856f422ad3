// Builds the unit's fixed-width lines for the tests, character by character,
// so that each case shows exactly which positions it puts where.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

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

}  // namespace unit_lines
