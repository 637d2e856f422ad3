/*
 * Decides what a unit may be given, from its identity and the setup's codes alone, keeping no
 * state. The two refusal functions test their rules in order and return the first broken rule's
 * text, or an empty string. form_offer packs what the unit knows into bits, which offered_entries
 * turns into the length of a choice table's leading part.
 */
#include "unit_rules.h"

#include "remcal.h"

wxString software_refusal(UnitFamily family, int seq, int rev)
{
    if (family == UnitFamily::ventrix) {
        // Sequence 0 at revision 78 is refused and at 79 passes; a sequence not named here has no
        // lowest revision.
        if ((seq == 0 || seq == 2 || seq == 3) && rev < 79)
            return "Ventrix software below version 79\nContact Tavmor Technical Support";
        if (seq == 60 || seq == 62 || seq == 64 || seq == 65)
            return "Quorvex Win does not support this Ventrix software\nContact Tavmor Technical Support";
    }
    if (family == UnitFamily::mavrodek && rev < 74)
        return "Mavrodek software below version 74\nContact Tavmor Technical Support";
    return wxEmptyString;
}

wxString programming_refusal(UnitFamily family, int seq, int lorout, int engine, int altimeter_type)
{
    // Nav output types 5 "Bendix D", 6 "Tavmor T", 8 "Garmin G"; engines 2
    // "No fuel"; altimeter type 11 "Type 11".
    const bool ventrix = family == UnitFamily::ventrix;
    if (ventrix && seq == 6 && lorout == 8)
        return "The 'Garmin G' Nav Output Type is not valid for this Ventrix";
    // No selection, -1, is refused here too.
    if (ventrix && seq == 5 && lorout != 6)
        return "This Ventrix only supports 'Tavmor T' Nav Output Type";
    // Must stay ahead of the general engines rule: sequence 5 with output 6 and engines 2 would
    // otherwise be told to use 'Garmin G', which the rule above refuses.
    if (ventrix && (seq == 5 || seq == 6) && engine == 2)
        return "The 'No Fuel' Engines selection is not valid for this Ventrix";
    if (ventrix && seq == 5 && altimeter_type == 11)
        return "The 'Type 11' Altimeter Type is not valid for this Ventrix";
    if (engine == 2 && lorout != 8)
        return "The 'No fuel' Engines selection is only valid with 'Garmin G' Nav Output Type";
    if (family == UnitFamily::mavrodek && lorout == 5)
        return "The 'Bendix D' Nav Output Type is not valid for Mavrodek";
    return wxEmptyString;
}

int form_offer(UnitFamily family, int seq, int rev, bool has_OAT_cal)
{
    int offer = 0;
    if (seq == 0 && rev >= 85)
        offer |= offer_all_airframes;
    if (family_traits(family).offers_no_fuel)
        offer |= offer_no_fuel;
    if (has_OAT_cal)
        offer |= offer_OAT_cal;
    return offer;
}

std::size_t offered_entries(const remcal& tables, SetupField field, int offer)
{
    const SetupFieldInfo& entry = field_info(field);
    // Tested first, because a null member pointer must not be followed below.
    if (entry.choices == nullptr)
        return 0;
    const std::size_t all = (tables.*entry.choices)->GetCount();
    switch (field) {
    case SetupField::SSEC:
        // Software before 0.85 knows the first 26 airframes, up to the one
        // before "Antonov12".
        return (offer & offer_all_airframes) != 0 ? all : 26;
    case SetupField::engines:
        // Leaves codes 0 and 1. This 2 and the 26 above are not checked against the table's
        // length, so the tables must hold at least that many.
        return (offer & offer_no_fuel) != 0 ? all : 2;
    case SetupField::OAT_A:
    case SetupField::OAT_B:
    case SetupField::OAT_C:
        return (offer & offer_OAT_cal) != 0 ? all : 0;
    default:
        return all;
    }
}
