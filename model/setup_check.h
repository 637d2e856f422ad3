// The one check of a setup against the unit on the line before anything is
// written: the window runs it on its form (after its text fields have read
// as numbers) and the command line on a setup file. It says what is wrong
// and with which field; each front end shows it its own way (a box, a line
// on standard error).
#pragma once

#include <wx/string.h>

#include "setup_fields.h"
#include "setup_file.h"

struct SetupRefusal {
    enum class Rule {
        none,
        setup,      // the setup does not fit the unit: family, codes, a value
        selection,  // the unit's programming rules: choices that do not go together
        number,     // a number as typed on the form
    };
    Rule rule = Rule::none;
    // The field at fault, when it is one field.
    bool names_field = false;
    SetupField field = SetupField::LKFac;
    wxString text;

    bool refused() const { return rule != Rule::none; }
};

// The unit's programming rules for the setup's choices (nav output type,
// engines, altimeter type).
SetupRefusal selection_refusal(const FieldValues& values, const SetupTarget& unit);

// The setup against the unit: first whether it fits (setup_file_refusal:
// its family, the calibration codes, each choice among those this unit's
// software knows, a negative offset only where it is the unit's own), then
// the programming rules. Caller holds the model's lock.
SetupRefusal setup_refusal(const SetupFile& setup, const SetupTarget& unit, const remcal& tables);

// The highest value the unit holds in the field: what its width carries,
// as the unit keeps it (the K-factors in tens, the fuel levels in tenths).
int highest_held(const SetupFieldInfo& entry);

// A negative value goes out as dashes, which leave the unit's own value:
// a value may be negative only where the field is an offset that the unit
// itself holds at that very value (`units_own`, 0 when it holds none).
bool negative_value_kept(const SetupFieldInfo& entry, int value, int units_own);
