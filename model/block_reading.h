// What one setup reply says the unit holds, field by field, apart from the
// model: the unit on the line is compared with what was read from it by the
// values it reports, never by how a line was spelled, and what it holds
// after a write with what was sent.
#pragma once

#include <vector>
#include <wx/string.h>

#include "setup_fields.h"

struct BlockReading {
    SetupBlock block = block_SETUP;
    // The line has the block's layout for the unit's software.
    bool read = false;
    // The block's fields as the model would hold them (codes, K-factors in
    // tens, fuel levels in tenths); only those of the block count.
    FieldValues values{};
    // The block's fields reported without a value (field_bit).
    unsigned unread = 0;
};

// Reads `line` as a reply of `block` from software with (or without) the OAT
// calibration codes.
BlockReading read_block(SetupBlock block, const wxString& line, bool has_OAT_cal);

// The fields of the block whose value differs between the two, a value
// against none included; every field of the block when either did not
// read.
std::vector<SetupField> block_differences(const BlockReading& expected, const BlockReading& answer,
                                          bool has_OAT_cal);

// What the unit reports in the reply block of `before` once the write
// command of `written` built from `form_values` is stored: each field the
// command carries as sent, except a field sent as dashes, which keeps the
// unit's own value, as do the fields the command does not carry.
BlockReading reading_after_write(const BlockReading& before, SetupBlock written, const FieldValues& form_values,
                                 bool has_OAT_cal);

// The reply blocks that report a field the write command of `written`
// carries (bit n for SetupBlock n): what a write is read back by.
unsigned blocks_reporting_write(SetupBlock written, bool has_OAT_cal);

// A field's value as the form shows it: a choice's text or the number in
// the operator's units ("45.5", "7700"); "none" for a code without an entry
// and "no value" for a field reported without one. `tables` gives the
// choices' texts.
wxString shown_value(const SetupFieldInfo& entry, int held, const remcal& tables);
wxString shown_value(const SetupFieldInfo& entry, const BlockReading& reading, const remcal& tables);
