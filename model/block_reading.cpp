/*
 * Turns a unit's reply line for one setup block into field values, and works out which fields
 * differ between two such readings. A reading taken before a write can be carried forward to what
 * the block should report after it, and that expectation then compared with the real answer. The
 * field table decides which fields take part, calibration fields only with has_OAT_cal, so the
 * same flag has to be passed at each step.
 */
#include "block_reading.h"

#include "remcal.h"

namespace {

// The fields a reply of the block reports for the software.
bool reported_in(const SetupFieldInfo& entry, SetupBlock block, bool has_OAT_cal)
{
    return entry.reply.block == block && (has_OAT_cal || !entry.calibration);
}

}  // namespace

BlockReading read_block(SetupBlock block, const wxString& line, bool has_OAT_cal)
{
    // A model of its own: the one the program shows keeps what it holds.
    remcal reader;
    reader.has_OAT_cal = has_OAT_cal;
    BlockReading reading;
    reading.block = block;
    // Indexed by the block's number, so the order here must match SetupBlock and the block must be
    // below 3.
    bool (remcal::*const parsers[])(const wxString&) = {&remcal::parse_setup, &remcal::parse_setup2,
                                                        &remcal::parse_setupD};
    reading.read = (reader.*parsers[block])(line);
    if (!reading.read)
        return reading;
    reading.unread = reader.unread_fields(block);
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (reported_in(*entry, block, has_OAT_cal))
            reading.values[field_index(entry->field)] = reader.setup_value(entry->field);
    }
    return reading;
}

std::vector<SetupField> block_differences(const BlockReading& expected, const BlockReading& answer,
                                          bool has_OAT_cal)
{
    std::vector<SetupField> differing;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (!reported_in(*entry, expected.block, has_OAT_cal))
            continue;
        const unsigned bit = field_bit(*entry);
        // A field unread on both sides counts as equal and its values are not compared; unread on
        // one side only, it differs. If either line failed to parse, every field the block reports
        // differs.
        const bool differs = !expected.read || !answer.read || (expected.unread & bit) != (answer.unread & bit) ||
                             ((expected.unread & bit) == 0 &&
                              expected.values[field_index(entry->field)] != answer.values[field_index(entry->field)]);
        if (differs)
            differing.push_back(entry->field);
    }
    return differing;
}

// The command of `written` carries the field.
static bool written_by(const SetupFieldInfo& entry, SetupBlock written, bool has_OAT_cal)
{
    return entry.write.block == written && entry.write.number > 0 && (has_OAT_cal || !entry.calibration);
}

unsigned blocks_reporting_write(SetupBlock written, bool has_OAT_cal)
{
    unsigned blocks = 0;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        // Bits stand for the replying blocks, not the written one: fields reported in blocks 0 and
        // 2 give 1 | 4 = 5.
        if (written_by(*entry, written, has_OAT_cal) && reported_in(*entry, entry->reply.block, has_OAT_cal))
            blocks |= 1u << entry->reply.block;
    }
    return blocks;
}

BlockReading reading_after_write(const BlockReading& before, SetupBlock written, const FieldValues& form_values,
                                 bool has_OAT_cal)
{
    BlockReading after = before;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (!reported_in(*entry, before.block, has_OAT_cal) || !written_by(*entry, written, has_OAT_cal))
            continue;
        const int sent = unit_value_of_form(*entry, form_values[field_index(entry->field)]);
        // A negative value leaves the earlier reading of the field, and its unread bit, as they
        // were.
        if (sent < 0)
            continue;
        after.values[field_index(entry->field)] = sent;
        // Left set, this bit would make a readable answer differ even when it holds the value
        // sent.
        after.unread &= ~field_bit(*entry);
    }
    return after;
}

wxString shown_value(const SetupFieldInfo& entry, int held, const remcal& tables)
{
    if (entry.value != FieldValue::code)
        return field_text(entry, held);
    const wxArrayString& choices = *(tables.*entry.choices);
    // With 4 choices, 0 to 3 are shown by name, while -1 or 4 gives "none".
    if (held < 0 || static_cast<std::size_t>(held) >= choices.GetCount())
        return "none";
    return choices[static_cast<std::size_t>(held)];
}

wxString shown_value(const SetupFieldInfo& entry, const BlockReading& reading, const remcal& tables)
{
    if (!reading.read || (reading.unread & field_bit(entry)) != 0)
        return "no value";
    return shown_value(entry, reading.values[field_index(entry.field)], tables);
}
