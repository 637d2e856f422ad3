// What the program knows about each setup field of the unit, in one table:
// the reply that reports it and where, the write command that sets it, the
// kind of value and its choice table, the model member that holds it, the
// row of the setup form that shows it, and the row of the report. The
// parsers, the write commands, the report, the reply dispatcher's setup
// fill and the setup form all read this table, so a new field is one entry
// here (and, for the form, nothing more unless code names its control).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "reply_flags.h"
#include "unit_family.h"

class remcal;

// The three setup blocks: "~SETUP=", "~SETUP2=" and "~SETUPD=" report them,
// "~EESET=", "~EESET2=" and "~EESETD=" write them.
enum SetupBlock { block_SETUP, block_SETUP2, block_SETUPD, setup_block_count };

struct SetupBlockInfo {
    SetupBlock block;
    const char* name;          // "SETUP2": in status texts and messages
    const char* reply_prefix;  // "~SETUP2="
    const char* write_prefix;  // "~EESET2="
    const char* request;       // "~SETUP2\r\n": asks the unit for the block
    ReplyFlags::MessageType reply_flag;  // raised by the block's reply
    // Software without the OAT calibration codes: the reply carries these
    // many five-character fields, not read, where the codes would stand, and
    // the write command takes this fixed tail instead of them.
    int unread_fields_without_cal;
    const char* write_tail_without_cal;
};
const SetupBlockInfo& block_info(SetupBlock block);

// Whether a unit of the family reports and takes the block.
bool family_has_block(UnitFamily family, SetupBlock block);
// The blocks of the family, in the order a round writes them and a read
// asks for them.
std::vector<SetupBlock> family_blocks(UnitFamily family);

#ifdef _WIN32
// Windows' GDI declares a struct ABC; a field of that name is no clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#endif
// The order is the order in which the dispatcher fills the form from a reply.
enum class SetupField : unsigned char {
    LKFac, RKFac, LOff, ROff, lorIn, lorOut, lorBaud, SSEC, engines, fuelUnit, fuelSensor,
    altim, fuelSys, OAT, ABC, fuelDelay, SSM, OAT_A, OAT_B, OAT_C,
    endur, baro, fuelFull, fuelLow,
    count  // the number of fields: keep it last
};
#ifdef _WIN32
#pragma GCC diagnostic pop
#endif
constexpr std::size_t setup_field_count = static_cast<std::size_t>(SetupField::count);

// How a field's value is held and shown.
enum class FieldValue : unsigned char {
    code,    // a setup code: the entry of a choice
    number,  // a whole number, shown as it is ("%d")
    tens,    // held in tens, shown ten times larger ("%d0"): the K-factors
    tenths,  // held in tenths, shown with one decimal ("45.5"): fuel levels
};

// The model member that holds a field: a code, an int, or one side of an
// int pair.
struct ModelSlot {
    unsigned char remcal::*code = nullptr;
    int remcal::*whole = nullptr;
    int (remcal::*pair)[2] = nullptr;
    int side = 0;
};

// Where a field stands in its reply: its place, from 1, and its width in
// characters. Its column follows from the fields before it.
struct ReplyPlace {
    SetupBlock block;
    int number;
    int width;
};

// Where a field goes in a write command: its place there, from 1; 0 when
// no command writes it. The width is that of the reply.
struct WritePlace {
    SetupBlock block;
    int number;
};

enum class FormBox : unsigned char {
    none,    // not on the form
    common,  // "COMMON CONFIG"
    unique,  // the family's unique box
};

struct FormPlace {
    FormBox box;
    UnitFamily family;  // none: shown for both families
    int row;            // from 1, within its box
    const char* caption;
};

struct ReportPlace {
    int row;  // the report's rows go by this number; 0: not reported alone
    const char* label;
    UnitFamily family;  // none: reported for both families
};

struct SetupFieldInfo {
    SetupField field;
    const char* name;  // the form's setter is set_<name>
    // The field's name in setup files, which technicians keep: never change
    // one. A field no command writes is not in the files.
    const char* file_key;
    ReplyPlace reply;
    // Only in the layout of software with the OAT calibration codes.
    bool calibration;
    // A reply of another block after which the form shows the field again;
    // setup_block_count when there is none.
    SetupBlock shown_again_after;
    WritePlace write;
    FieldValue value;
    wxArrayString* remcal::*choices;  // the choice table of a code, or null
    ModelSlot slot;
    FormPlace form;
    ReportPlace report;
};

// The table, in SetupField order.
const SetupFieldInfo* begin_fields();
const SetupFieldInfo* end_fields();
const SetupFieldInfo& field_info(SetupField field);

// The entries `keep` accepts, ordered by the number `place` gives each (a
// place in a reply, a command, a box or the report).
template <typename Keep, typename Place>
std::vector<const SetupFieldInfo*> fields_in_order(Keep keep, Place place)
{
    std::vector<const SetupFieldInfo*> fields;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (keep(*entry))
            fields.push_back(entry);
    }
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const SetupFieldInfo* a, const SetupFieldInfo* b) { return place(*a) < place(*b); });
    return fields;
}

// Values of every field, indexed by SetupField.
using FieldValues = std::array<int, setup_field_count>;

inline std::size_t field_index(SetupField field) { return static_cast<std::size_t>(field); }

// The value the unit holds for the form's value of a field: the form's
// K-factors are in pulses per gallon, the unit's in tens. The dash test
// looks at the value before the division, so 0 to 9 give 0, and a negative
// value (no value on the form) stays negative.
int unit_value_of_form(const SetupFieldInfo& entry, int form_value);

// The column of the field's first character in its reply line.
std::size_t reply_column(const SetupFieldInfo& entry);

// The bit of the field in remcal::unread_fields(): bit n - 1 for field n.
inline unsigned field_bit(const SetupFieldInfo& entry) { return 1u << (entry.reply.number - 1); }

// The text a text field of the form shows for a value as the model holds
// it: "%d", "%d0" or one decimal of tenths. For a code, the code in digits.
wxString field_text(const SetupFieldInfo& entry, int held);

// What a unit answered to "~VER" and to the setup requests, as the model
// took it: the identity of its last accepted version line, and each setup
// block's last accepted reply line (empty: none since the setup was last
// forgotten). Units whose answers are equal cannot be told apart by the
// program, and a setup read from one is the other's.
struct UnitAnswers {
    UnitFamily family = UnitFamily::none;
    wxString software;  // the version field, as the line carries it
    wxString date;      // the software date, as the line carries it
    wxString blocks[setup_block_count];

    bool has_identity() const { return family != UnitFamily::none; }
    // The identity and a line of every block the family reports.
    bool complete() const;
};

// Both name the same unit and the same stored setup: the same identity, and
// every block the family reports present in both and equal.
bool same_unit(const UnitAnswers& held, const UnitAnswers& now);
// The same family, software and date.
bool same_identity(const UnitAnswers& held, const UnitAnswers& now);
