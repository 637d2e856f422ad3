// The simulated unit's non-volatile memory: its stored setup, field by
// field, with the unit's own description of how each reply carries it and
// how each write command changes it. Independent of the program's codec on
// purpose: a fault there must not be mirrored here.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class UnitMemory {
public:
    UnitMemory();

    bool has_field(const std::string& name) const { return values.count(name) != 0; }
    // Every field it stores, in reply order.
    static std::vector<std::string> field_names();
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
    // The fields a setup reply carries ("~SETUP=", "~SETUP2=", "~SETUPD="),
    // in order after its prefix; none for another prefix. The older
    // software's "~SETUP2=" ends in fields it names none of.
    static std::vector<std::string> reply_fields(const std::string& prefix, bool has_oat_cal);
    // The fields a write command carries ("~EESET=", "~EESET2=", "~EESETD="),
    // in order after its prefix; none for another prefix. The older
    // software's tail holds fields it keeps none of, named "".
    static std::vector<std::string> write_fields(const std::string& prefix, bool has_oat_cal);

    // The write command ("~EESET=", "~EESET2=", "~EESETD=", without its line
    // end) that leaves this memory holding what it holds: each value
    // zero-padded to the width the program writes it at, and as dashes,
    // which keep the stored value, each field in `dashed`, each negative
    // value (no command carries one) and the older software's tail. Empty
    // for another prefix. What a test expects the program to send.
    std::string write_command(const std::string& prefix, bool has_oat_cal,
                              const std::set<std::string>& dashed = {}) const;

    // Applies a write command ("~EESET=...", "~EESET2=...", "~EESETD=...",
    // without its line end). A field of dashes leaves its value as it is.
    // A malformed command changes nothing and returns false.
    bool apply_write(const std::string& command, bool has_oat_cal);

private:
    // The prefix, then each field zero-padded to its width, comma-separated.
    std::string reply(const char* prefix, const std::vector<const char*>& names, bool as_stored) const;

    std::map<std::string, int> values;
    std::set<std::string> unreported;
};
