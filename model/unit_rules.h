// What the program refuses of a unit: software versions it does not support,
// setup combinations a unit would not work with, and the setup choices its
// software does not know. Plain functions of the unit's identity and the
// setup's codes.
#pragma once

#include <wx/string.h>

#include "setup_fields.h"
#include "unit_family.h"

class remcal;

// The refusal text for a unit's software, or empty when it is supported.
wxString software_refusal(UnitFamily family, int seq, int rev);

// The first programming rule the form's nav output type, engines and
// altimeter type break for this unit, or empty when none. -1 is a choice
// with no selection.
wxString programming_refusal(UnitFamily family, int seq, int lorout, int engine, int altimeter_type);

// What the setup choices offer the unit identified: the bits of the form's
// fit_form change.
enum FormOffer : int {
    offer_all_airframes = 1,  // the last five airframes: VENTRIX software 0.85 and later
    offer_no_fuel = 2,        // the engines entry "No fuel": every unit but a MAVRODEK
    offer_OAT_cal = 4,        // the three OAT calibration choices
};
int form_offer(UnitFamily family, int seq, int rev, bool has_OAT_cal);

// How many entries of the code field's choice table, from the first, a unit
// with the `offer` bits knows; 0 for a field that is not a code.
std::size_t offered_entries(const remcal& tables, SetupField field, int offer);
