#include "port_assignments.h"

#include <algorithm>
#include <utility>

#include "device_names.h"

namespace {

const std::string ports_section = "Ports";

const char* const blanks = " \t";

std::string without_leading_blanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trimmed(const std::string& text)
{
    const std::string rest = without_leading_blanks(text);
    return rest.substr(0, rest.find_last_not_of(blanks) + 1);
}

// The COM port a key names, 1 to 9, or 0 for any other key.
int com_key(const std::string& key)
{
    if (key.size() == 4 && key.compare(0, 3, "COM") == 0 && key[3] >= '1' && key[3] <= '9')
        return key[3] - '0';
    return 0;
}

// A value as wxFileConfig writes it: in quotes when it begins with a blank
// or a quote, with backslash escapes; an unknown escape keeps its character.
std::string unescaped(const std::string& raw)
{
    std::string text = raw;
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == '"')
            text.pop_back();
    }
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        switch (const char escaped = text[++i]) {
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        default: value += escaped; break;
        }
    }
    return value;
}

std::string escaped(const std::string& value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool quoted = !value.empty() && (blank(value.front()) || blank(value.back()) || value.front() == '"');
    std::string text = quoted ? "\"" : "";
    for (const char c : value) {
        switch (c) {
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        case '\\': text += "\\\\"; break;
        case '"': text += quoted ? "\\\"" : "\""; break;
        default: text += c; break;
        }
    }
    return quoted ? text + "\"" : text;
}

}  // namespace

PortAssignments parse_port_assignments(const std::string& text, std::vector<std::string>* problems)
{
    PortAssignments assignments;
    // Each problem with its line, so that the lines a later one overrides
    // (known only at the end) take their places among the others.
    std::vector<std::pair<int, std::string>> found;
    std::array<std::vector<int>, 9> given_on;  // the lines each COM key was given on
    std::string section;
    int line_number = 0;
    // A byte order mark that an editor put before the first line is no part
    // of it; wxFileConfig skips it too.
    const std::string byte_order_mark = "\xEF\xBB\xBF";
    std::size_t start = text.compare(0, byte_order_mark.size(), byte_order_mark) == 0 ? byte_order_mark.size() : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // A value keeps its trailing blanks, as wxFileConfig reads it; a line
        // end of CR LF is a line end.
        std::string line = without_leading_blanks(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        ++line_number;
        const auto problem = [&](const std::string& what) {
            found.emplace_back(line_number, "line " + std::to_string(line_number) + ": " + what);
        };
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string::npos) {
                problem("a section name without its closing ']'");
                section = line;  // its keys belong to no section we know
                continue;
            }
            section = line.substr(1, close - 1);
            if (section != ports_section)
                problem("unknown section [" + section + "]");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            problem("not a KEY=VALUE line");
            continue;
        }
        if (section != ports_section) {
            if (section.empty())
                problem("a key outside the [Ports] section");
            continue;
        }
        const std::string key = trimmed(line.substr(0, equals));
        const int port = com_key(key);
        if (port == 0) {
            problem("unknown key " + key + " (the keys are COM1 to COM9)");
            continue;
        }
        const std::string value = unescaped(without_leading_blanks(line.substr(equals + 1)));
        if (!value.empty() && !names_a_device(value)) {
            problem(key + " " + not_a_device_name());
            continue;
        }
        const auto index = static_cast<std::size_t>(port - 1);
        given_on[index].push_back(line_number);
        assignments.device[index] = value;
    }
    // The last line of a key counts, as wxFileConfig reads it: each line
    // before it is left out like any line not understood.
    for (std::size_t index = 0; index < given_on.size(); ++index) {
        const std::vector<int>& lines = given_on[index];
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            found.emplace_back(lines[i], "line " + std::to_string(lines[i]) + ": COM" + std::to_string(index + 1) +
                                             " is given again on line " + std::to_string(lines.back()) +
                                             ", which counts");
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    for (auto& entry : found)
        problems->push_back(std::move(entry.second));
    return assignments;
}

std::string format_port_assignments(const PortAssignments& assignments)
{
    std::string text = "; The device each COM port opens, set in QUORVEX with Port > Assign Devices.\n[" +
                       ports_section + "]\n";
    for (std::size_t index = 0; index < assignments.device.size(); ++index) {
        if (!assignments.device[index].empty())
            text += "COM" + std::to_string(index + 1) + "=" + escaped(assignments.device[index]) + "\n";
    }
    return text;
}
