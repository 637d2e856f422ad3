// What the program refuses of a unit: software versions it does not support,
// and setup combinations a unit would not work with. Plain functions of the
// unit's identity and the form's choices.
#pragma once

#include <wx/string.h>

#include "unit_family.h"

// The refusal text for a unit's software, or empty when it is supported.
wxString software_refusal(UnitFamily family, int seq, int rev);

// The first programming rule the form's nav output type, engines and
// altimeter type break for this unit, or empty when none. -1 is a choice
// with no selection.
wxString programming_refusal(UnitFamily family, int seq, int lorout, int engine, int altimeter_type);
