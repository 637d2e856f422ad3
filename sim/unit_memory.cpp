#include "unit_memory.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct Stored {
    const char* name;
    int width;        // characters the field takes in its reply
    int initial;
};

// Every stored field, in reply order: "~SETUP=", "~SETUP2=", "~SETUPD=".
// K-factors are in tens of pulses per gallon, offsets in hertz, fuel levels
// in tenths of the fuel unit; the rest are codes.
const Stored stored_fields[] = {
    {"loran_in", 2, 2},     {"loran_out", 2, 4},    {"loran_baud", 2, 0},  {"K_factor_L", 5, 7700},
    {"K_factor_R", 5, 7600}, {"K_offset_L", 4, 12},  {"K_offset_R", 4, -3}, {"fuel_units", 2, 0},
    {"eng_type", 2, 1},     {"SSEC_type", 2, 0},    {"fSensor_type", 2, 0},
    {"altim_type", 2, 5},   {"fSys_type", 1, 1},    {"OAT_type", 1, 2},    {"ABC_type", 1, 1},
    {"fDelay_type", 2, 4},  {"SSM_type", 1, 1},     {"OAT_A_cal", 2, 3},   {"OAT_B_cal", 2, 0},
    {"OAT_C_cal", 2, 12},
    {"fEndur_type", 2, 3},  {"fuel_low", 5, 120},   {"fuel_full", 5, 455}, {"baro_type", 2, 1},
};

const Stored* find_stored(const std::string& name)
{
    for (const Stored& field : stored_fields) {
        if (name == field.name)
            return &field;
    }
    return nullptr;
}

// The reply width of a stored field; 0 for a name the memory does not keep.
int width_of(const std::string& name)
{
    const Stored* field = find_stored(name);
    return field != nullptr ? field->width : 0;
}

// Whether `value` can be written in `width` characters, a minus sign
// taking one of them.
bool fits(int value, int width)
{
    long limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    return value >= 0 ? value < limit : -static_cast<long>(value) < limit / 10;
}

std::string padded(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// The stored fields each reply carries, in order after its prefix. Arrays,
// not vectors: they are ready before any other file's statics ask for them.
const char* const setup_names[] = {"loran_in",   "loran_out",  "loran_baud", "K_factor_L",
                                   "K_factor_R", "K_offset_L", "K_offset_R", "fuel_units",
                                   "eng_type",   "SSEC_type",  "fSensor_type"};
const char* const setup2_names[] = {"altim_type", "fSys_type", "OAT_type", "ABC_type", "fDelay_type", "SSM_type"};
// After the sixth field, software with the calibration codes reports them.
const char* const setup2_cal_names[] = {"OAT_A_cal", "OAT_B_cal", "OAT_C_cal"};
const char* const setupD_names[] = {"fEndur_type", "fuel_low", "fuel_full", "baro_type"};

// A write command's fields, in order after its prefix, with the width the
// program writes each at. An empty name is a field this unit does not keep.
struct Written {
    const char* name;
    int width;
};
const Written eeset_fields[] = {{"fuel_units", 2}, {"eng_type", 2},   {"SSEC_type", 2},
                                {"loran_in", 2},   {"loran_baud", 2}, {"loran_out", 2}};
const Written eeset2_common[] = {{"altim_type", 2}, {"fSys_type", 1},   {"OAT_type", 1},
                                 {"ABC_type", 1},   {"fDelay_type", 2}, {"SSM_type", 1}};
const Written eeset2_cal[] = {{"OAT_A_cal", 2}, {"OAT_B_cal", 2}, {"OAT_C_cal", 2}};
const Written eeset2_old_tail[] = {{"", 3}, {"", 5}, {"", 5}, {"", 5}};
const Written eesetD_fields[] = {{"fEndur_type", 2}, {"fuel_low", 5},   {"fuel_full", 5},
                                 {"K_factor_L", 5},  {"K_factor_R", 5}, {"K_offset_L", 4},
                                 {"K_offset_R", 4},  {"baro_type", 2}};

template <typename T, std::size_t N>
void append(std::vector<T>& to, const T (&from)[N])
{
    to.insert(to.end(), std::begin(from), std::end(from));
}

// The stored fields a reply carries ("~SETUP=", "~SETUP2=", "~SETUPD="), for
// software with or without the calibration codes; none for another prefix.
std::vector<const char*> reply_layout(const std::string& prefix, bool has_oat_cal)
{
    std::vector<const char*> names;
    if (prefix == "~SETUP=") {
        append(names, setup_names);
    } else if (prefix == "~SETUP2=") {
        append(names, setup2_names);
        if (has_oat_cal)
            append(names, setup2_cal_names);
    } else if (prefix == "~SETUPD=") {
        append(names, setupD_names);
    }
    return names;
}

// The fields of the write command `prefix` begins, for software with or
// without the calibration codes: the block's own, then for "~EESET2=" the
// tail of that software's layout. False for a prefix of no write command.
bool write_layout(const std::string& prefix, bool has_oat_cal, std::vector<Written>& layout)
{
    layout.clear();
    if (prefix == "~EESET=") {
        append(layout, eeset_fields);
    } else if (prefix == "~EESET2=") {
        append(layout, eeset2_common);
        if (has_oat_cal)
            append(layout, eeset2_cal);
        else
            append(layout, eeset2_old_tail);
    } else if (prefix == "~EESETD=") {
        append(layout, eesetD_fields);
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> split_commas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

}  // namespace

UnitMemory::UnitMemory()
{
    for (const Stored& field : stored_fields)
        values[field.name] = field.initial;
}

std::vector<std::string> UnitMemory::field_names()
{
    std::vector<std::string> names;
    for (const Stored& field : stored_fields)
        names.push_back(field.name);
    return names;
}

bool UnitMemory::set(const std::string& name, int value)
{
    const Stored* field = find_stored(name);
    if (field == nullptr || !fits(value, field->width))
        return false;
    values[name] = value;
    return true;
}

std::string UnitMemory::reply(const char* prefix, const std::vector<const char*>& names, bool as_stored) const
{
    std::string line = prefix;
    for (const char* name : names) {
        if (line.back() != '=')
            line += ',';
        const int width = width_of(name);
        if (!as_stored && unreported.count(name) != 0)
            line += std::string(static_cast<std::size_t>(width), '-');
        else
            line += padded(get(name), width);
    }
    return line;
}

std::string UnitMemory::setup_reply(bool as_stored) const
{
    return reply("~SETUP=", reply_layout("~SETUP=", true), as_stored);
}

std::string UnitMemory::setup2_reply(bool has_oat_cal, bool as_stored) const
{
    const std::string line = reply("~SETUP2=", reply_layout("~SETUP2=", has_oat_cal), as_stored);
    // The older software reports three five-character fields after the
    // sixth that it never lets the program change.
    return has_oat_cal ? line : line + ",00000,00000,00000";
}

std::string UnitMemory::setupD_reply(bool as_stored) const
{
    return reply("~SETUPD=", reply_layout("~SETUPD=", true), as_stored);
}

std::vector<std::string> UnitMemory::reply_fields(const std::string& prefix, bool has_oat_cal)
{
    const std::vector<const char*> names = reply_layout(prefix, has_oat_cal);
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> UnitMemory::write_fields(const std::string& prefix, bool has_oat_cal)
{
    std::vector<Written> layout;
    write_layout(prefix, has_oat_cal, layout);
    std::vector<std::string> names;
    for (const Written& field : layout)
        names.push_back(field.name);
    return names;
}

std::string UnitMemory::write_command(const std::string& prefix, bool has_oat_cal,
                                      const std::set<std::string>& dashed) const
{
    std::vector<Written> layout;
    if (!write_layout(prefix, has_oat_cal, layout))
        return std::string();
    std::string line = prefix;
    for (const Written& field : layout) {
        if (line.back() != '=')
            line += ',';
        const bool kept = field.name[0] == '\0' || dashed.count(field.name) != 0 || get(field.name) < 0;
        line += kept ? std::string(static_cast<std::size_t>(field.width), '-') : padded(get(field.name), field.width);
    }
    return line;
}

bool UnitMemory::apply_write(const std::string& command, bool has_oat_cal)
{
    const std::size_t equals = command.find('=');
    if (equals == std::string::npos)
        return false;
    std::vector<Written> layout;
    if (!write_layout(command.substr(0, equals + 1), has_oat_cal, layout))
        return false;

    const std::vector<std::string> parts = split_commas(command.substr(equals + 1));
    if (parts.size() != layout.size())
        return false;
    std::map<std::string, int> changed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& text = parts[i];
        const Written& field = layout[i];
        if (text == std::string(static_cast<std::size_t>(field.width), '-'))
            continue;
        // The program pads each value to at least the field's width.
        if (static_cast<int>(text.size()) < field.width || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        if (text.size() > 9)
            return false;
        const int value = std::atoi(text.c_str());
        if (field.name[0] == '\0')
            continue;
        if (!fits(value, width_of(field.name)))
            return false;
        changed[field.name] = value;
    }
    for (const auto& [name, value] : changed)
        values[name] = value;
    return true;
}
