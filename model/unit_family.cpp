#include "unit_family.h"

#include <iterator>

namespace {

// A MAVRODEK line is tested first.
const UnitFamilyTraits families[] = {
    {UnitFamily::mavrodek, "MAVRODEK", "    MAVRODEK ", true, false},
    {UnitFamily::ventrix, "VENTRIX", "    VENTRIX ", false, true},
};

const UnitFamilyTraits unknown_family = {UnitFamily::none, "", "", false, true};

}  // namespace

const UnitFamilyTraits* begin_families() { return std::begin(families); }
const UnitFamilyTraits* end_families() { return std::end(families); }

const UnitFamilyTraits& family_traits(UnitFamily family)
{
    for (const UnitFamilyTraits& traits : families) {
        if (traits.family == family)
            return traits;
    }
    return unknown_family;
}

UnitFamily family_named(const wxString& name)
{
    for (const UnitFamilyTraits& traits : families) {
        if (name == traits.name)
            return traits.family;
    }
    return UnitFamily::none;
}
