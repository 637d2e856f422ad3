// The unit's setup lines for the tests, from the simulated unit's memory: a
// test stores the values it is about and takes the reply the unit sends
// (`setup_reply()`, `setup2_reply()`, `setupD_reply()`) or the write command
// that stores them (`write_command()`), so that a field added to a block
// changes only the tests about that field. The simulated unit shares no code
// with the program: a fault in the program's layouts shows against these
// lines instead of being copied into them.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "unit_memory.h"

namespace unit_setup {

using Values = std::initializer_list<std::pair<const char*, int>>;

// `memory` with `values` stored, by the unit's own field names ("fuel_full",
// 500). Throws std::invalid_argument for a field the unit does not keep or a
// value that does not fit it.
inline UnitMemory holding(Values values, UnitMemory memory = UnitMemory())
{
    for (const auto& [name, value] : values) {
        if (!memory.set(name, value))
            throw std::invalid_argument(std::string("the unit keeps no ") + name + " of " + std::to_string(value));
    }
    return memory;
}

// The place, from 0, of the field `name` in the reply `line` is of, by the
// simulated unit's layout; npos when the reply carries no such field.
inline std::size_t field_place(const std::string& line, const std::string& name, bool has_oat_cal = true)
{
    const std::vector<std::string> names = UnitMemory::reply_fields(line.substr(0, line.find('=') + 1), has_oat_cal);
    for (std::size_t place = 0; place < names.size(); ++place) {
        if (names[place] == name)
            return place;
    }
    return std::string::npos;
}

// `line` with its field at `place` (from 0, after the '=') replaced by `text`.
inline std::string with_field_at(std::string line, std::size_t place, const std::string& text)
{
    std::size_t first = line.find('=') + 1;
    for (std::size_t i = 0; i < place; ++i)
        first = line.find(',', first) + 1;
    const std::size_t end = line.find(',', first);
    return line.replace(first, (end == std::string::npos ? line.size() : end) - first, text);
}

// The setup reply `line` with the field `name` sent as `text` instead: a
// field that does not read ("00?50"), blanks, a value too wide. Throws
// std::invalid_argument when the reply carries no such field.
inline std::string with_field(const std::string& line, const std::string& name, const std::string& text,
                              bool has_oat_cal = true)
{
    const std::size_t place = field_place(line, name, has_oat_cal);
    if (place == std::string::npos)
        throw std::invalid_argument(line + " carries no " + name);
    return with_field_at(line, place, text);
}

// The write command `command` with the field `name` written as `text`
// instead: a malformed command the unit must refuse. Throws
// std::invalid_argument when the command carries no such field.
inline std::string with_written_field(const std::string& command, const std::string& name, const std::string& text,
                                      bool has_oat_cal = true)
{
    const std::vector<std::string> names =
        UnitMemory::write_fields(command.substr(0, command.find('=') + 1), has_oat_cal);
    for (std::size_t place = 0; place < names.size(); ++place) {
        if (!name.empty() && names[place] == name)
            return with_field_at(command, place, text);
    }
    throw std::invalid_argument(command + " carries no " + name);
}

// `line` without its last field, comma and all.
inline std::string without_last_field(const std::string& line) { return line.substr(0, line.rfind(',')); }

}  // namespace unit_setup
