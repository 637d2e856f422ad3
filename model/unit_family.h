// The two families of unit the program serves, decided once from the unit's
// version line, and what differs between them. The family's name stays a
// text only where it is shown or compared with what the unit sends.
#pragma once

#include <wx/string.h>

enum class UnitFamily : unsigned char {
    none,  // no version line accepted yet
    ventrix,
    mavrodek,
};

struct UnitFamilyTraits {
    UnitFamily family;
    const char* name;            // as the unit's version line spells it: "VENTRIX"
    const char* version_prefix;  // how its version line begins
    bool has_fuel_block;         // reports "~SETUPD=" and takes "~EESETD="
    bool offers_no_fuel;         // its engines choice has the entry "No fuel"
};

// The traits of `family`; for UnitFamily::none a family with no name that
// has none of the features.
const UnitFamilyTraits& family_traits(UnitFamily family);

// The family whose version line `line` begins as; none for any other line.
UnitFamily family_of_version_line(const wxString& line);

// The family whose name is exactly `name` (case matters); none otherwise.
UnitFamily family_named(const wxString& name);

inline wxString family_name(UnitFamily family) { return family_traits(family).name; }
inline bool has_fuel_block(UnitFamily family) { return family_traits(family).has_fuel_block; }
