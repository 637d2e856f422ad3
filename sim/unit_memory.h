// The simulated unit's non-volatile memory: its stored setup, field by
// field, with the unit's own description of how each reply carries it and
// how each write command changes it. Independent of the program's codec on
// purpose: a fault there must not be mirrored here.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

class UnitMemory {
public:
    UnitMemory();

    bool has_field(const std::string& name) const { return values.count(name) != 0; }
    int get(const std::string& name) const { return values.at(name); }
    // False when the value does not fit the field as the unit stores it.
    bool set(const std::string& name, int value);

    // The field is reported as dashes, as a unit does for a field it holds
    // no usable value for; it still keeps the value it stores.
    void report_without_value(const std::string& name) { unreported.insert(name); }

    // The three setup replies. `has_oat_cal` chooses the "~SETUP2=" layout:
    // with the three calibration codes, or the older one without them.
    // `as_stored` shows every value the memory holds, dashed fields too.
    std::string setup_reply(bool as_stored = false) const;
    std::string setup2_reply(bool has_oat_cal, bool as_stored = false) const;
    std::string setupD_reply(bool as_stored = false) const;

    // Applies a write command ("~EESET=...", "~EESET2=...", "~EESETD=...",
    // without its line end). A field of dashes leaves its value as it is.
    // A malformed command changes nothing and returns false.
    bool apply_write(const std::string& command, bool has_oat_cal);

private:
    // The prefix, then each field zero-padded to its width, comma-separated.
    std::string reply(const char* prefix, std::initializer_list<const char*> names, bool as_stored) const;

    std::map<std::string, int> values;
    std::set<std::string> unreported;
};
