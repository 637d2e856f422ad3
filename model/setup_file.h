// Setup files: a unit's setup as plain text, one field a line, so that it
// can be kept, compared with diff and written into another unit. The window
// (File > Save Setup... and Open Setup...) and quorvex-cli (read, write)
// share this format; quorvex-setup(5) describes it for technicians.
//
//   # QUORVEX setup file
//   quorvex_setup = 1
//   family = MAVRODEK
//   software = 93.10.82
//   date = 03/14/19
//
//   fuel_units = 0            # Gallons
//   left_k_factor = 770       # 7700 pulses per gallon
//   low_fuel_warning = 455    # 45.5 Gallons
//
// A field's value is what the unit itself holds: the code of a choice, or
// the number of its reply (K-factors in tens, fuel levels in tenths). What
// follows '#' is for people and never read.
//
// Reading checks the whole file before anything uses it; a file that fails
// any check is refused as a whole, with the line it failed at.
#pragma once

#include <array>
#include <string>
#include <vector>
#include <wx/string.h>

#include "setup_fields.h"
#include "unit_family.h"

class remcal;

// The version of the format this program writes and reads.
constexpr int setup_file_format = 1;

// Files larger than this are not setup files.
constexpr std::size_t setup_file_max_bytes = 64 * 1024;

struct SetupFile {
    UnitFamily family = UnitFamily::none;
    wxString software;  // the software version of the unit it came from
    wxString date;      // that software's date
    // The file holds the three OAT calibration codes (software with them).
    bool calibration = true;
    // The unit's own values, indexed by SetupField: only the fields of
    // setup_file_fields(family, calibration) count.
    FieldValues values{};
    // The line each field stood on, and the family's; 0 when the file was
    // not read from text.
    std::array<int, setup_field_count> lines{};
    int family_line = 0;
};

// The fields a file of the family holds, in the file's order: every field
// the family's write commands carry, the calibration codes only with
// `calibration`.
std::vector<const SetupFieldInfo*> setup_file_fields(UnitFamily family, bool calibration);

// The file's text, each field with its choice's text or its number in the
// operator's units as a comment. `tables` gives the choices' texts.
std::string setup_file_text(const SetupFile& file, const remcal& tables);

struct SetupFileReading {
    bool ok = false;
    SetupFile file;
    // Why the file was refused: "line 7: ..." where a line is to blame.
    wxString error;
};
// Reads and checks a whole file: its format line, family, software, every
// field once, each value a code with an entry in its table or a number that
// fits its field. Nothing else is accepted.
SetupFileReading read_setup_file(const std::string& text, const remcal& tables);

// The unit a file is to go into, as identified on the line.
struct SetupTarget {
    UnitFamily family = UnitFamily::none;
    int seq = -1;
    int rev = -1;
    bool calibration = true;   // its software carries the OAT calibration codes
    int own_offset[2] = {0, 0};  // its offsets now, left and right
};
// The unit identified, as the model holds it. Caller holds the model's lock.
SetupTarget setup_target_of_unit(const remcal& cal);

// Why the file cannot go into that unit, naming the line; empty when it
// can. The family, the calibration codes, every code's entry among the
// choices this unit's software knows, and a negative offset (written as
// dashes, which keep the unit's own) only where it is the unit's own. The
// unit's programming rules are not part of it. `at_fault`, when given, gets
// the field refused, or SetupField::count when the refusal is not one
// field's.
wxString setup_file_refusal(const SetupFile& file, const SetupTarget& unit, const remcal& tables,
                            SetupField* at_fault = nullptr);

// The setup the model holds from the unit identified. The caller holds the
// model's lock and has made sure every block of the family was read whole.
SetupFile setup_file_of_unit(const remcal& cal);

// The setup the form's values would write (what Send sends), for the unit
// identified: the K-factors from pulses to the unit's tens.
SetupFile setup_file_of_form(const remcal& cal, const FieldValues& form_values);

// The form's values of a file's fields (K-factors in pulses), as
// remcal::write_command takes them.
FieldValues form_values_of_file(const SetupFile& file);

// The fields whose value differs between the file and the unit's setup
// held by `cal`, in the file's order. Caller holds the model's lock.
std::vector<SetupField> fields_differing(const SetupFile& file, const remcal& cal);
