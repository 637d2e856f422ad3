/*
 * Looks a unit's family up in one small table, by enum value, by the start of its version line or
 * by exact name.
 */
#include "unit_family.h"

namespace {

// A MAVRODEK line is tested first.
const UnitFamilyTraits families[] = {
    {UnitFamily::mavrodek, "MAVRODEK", "    MAVRODEK ", true, false},
    {UnitFamily::ventrix, "VENTRIX", "    VENTRIX ", false, true},
};

// Kept out of the table: its empty prefix begins every line, so it would hide any family listed
// after it.
const UnitFamilyTraits unknown_family = {UnitFamily::none, "", "", false, true};

}  // namespace

const UnitFamilyTraits& family_traits(UnitFamily family)
{
    for (const UnitFamilyTraits& traits : families) {
        if (traits.family == family)
            return traits;
    }
    return unknown_family;
}

UnitFamily family_of_version_line(const wxString& line)
{
    for (const UnitFamilyTraits& traits : families) {
        // The prefix includes its blanks, so a line trimmed to "VENTRIX 85" gives none.
        if (line.StartsWith(traits.version_prefix))
            return traits.family;
    }
    return UnitFamily::none;
}

UnitFamily family_named(const wxString& name)
{
    for (const UnitFamilyTraits& traits : families) {
        if (name == traits.name)
            return traits.family;
    }
    return UnitFamily::none;
}
