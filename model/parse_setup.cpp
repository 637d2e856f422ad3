// The three setup replies: fixed-width layouts whose fields, as the field
// table places them, are copied into the setup members. A field that does
// not convert is skipped; a line that misses its layout changes nothing.
#include <algorithm>
#include <vector>

#include "field_codec.h"
#include "remcal.h"

namespace {

// The fields of a block's reply, by their place in it.
std::vector<const SetupFieldInfo*> reply_fields(SetupBlock block, bool with_calibration)
{
    return fields_in_order(
        [&](const SetupFieldInfo& entry) {
            return entry.reply.block == block && (with_calibration || !entry.calibration);
        },
        [](const SetupFieldInfo& entry) { return entry.reply.number; });
}

}  // namespace

// The layout a line must have follows from the unit's software (has_OAT_cal),
// not from the line: a line of the other layout is refused. Software without
// the calibration codes sends five-character fields where they would stand.
bool remcal::matches_reply_layout(const wxString& line, SetupBlock block) const
{
    const SetupBlockInfo& entry = block_info(block);
    std::vector<int> widths;
    for (const SetupFieldInfo* field : reply_fields(block, has_OAT_cal))
        widths.push_back(field->reply.width);
    if (!has_OAT_cal)
        widths.insert(widths.end(), static_cast<std::size_t>(entry.unread_fields_without_cal), 5);

    std::size_t column = wxString(entry.reply_prefix).length();
    std::vector<std::size_t> commas;
    for (int width : widths) {
        column += static_cast<std::size_t>(width);
        commas.push_back(column++);
    }
    commas.pop_back();  // the last field ends the line
    return field_codec::matches_template(line, column - 1, entry.reply_prefix, commas);
}

unsigned remcal::store_reply_fields(const wxString& line, SetupBlock block, bool calibration)
{
    unsigned misses = 0;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (entry->reply.block != block || entry->calibration != calibration)
            continue;
        const std::size_t first = reply_column(*entry);
        const std::size_t width = static_cast<std::size_t>(entry->reply.width);
        const ModelSlot& slot = entry->slot;
        bool converted;
        if (slot.code != nullptr)
            converted = field_codec::store_code(line, first, width, &(this->*slot.code));
        else if (slot.whole != nullptr)
            converted = field_codec::store_int(line, first, width, &(this->*slot.whole));
        else
            converted = field_codec::store_int(line, first, width, &(this->*slot.pair)[slot.side]);
        if (!converted)
            misses |= field_bit(*entry);
    }
    return misses;
}

int remcal::setup_value(SetupField field) const
{
    const ModelSlot& slot = field_info(field).slot;
    if (slot.code != nullptr)
        return this->*slot.code;
    if (slot.whole != nullptr)
        return this->*slot.whole;
    return (this->*slot.pair)[slot.side];
}

bool remcal::parse_setup(const wxString& in_str)
{
    if (!matches_reply_layout(in_str, block_SETUP))
        return false;
    setup_taken(block_SETUP, store_reply_fields(in_str, block_SETUP, false));
    unit_answers.blocks[block_SETUP] = in_str;
    return true;
}

bool remcal::parse_setupD(const wxString& in_str)
{
    if (!matches_reply_layout(in_str, block_SETUPD))
        return false;
    setup_taken(block_SETUPD, store_reply_fields(in_str, block_SETUPD, false));
    unit_answers.blocks[block_SETUPD] = in_str;
    return true;
}

bool remcal::parse_setup2(const wxString& in_str)
{
    if (!matches_reply_layout(in_str, block_SETUP2))
        return false;
    parse_S2a(in_str);
    unsigned misses = setup_missed[block_SETUP2];
    if (has_OAT_cal)
        misses |= store_reply_fields(in_str, block_SETUP2, true);
    setup_taken(block_SETUP2, misses);
    unit_answers.blocks[block_SETUP2] = in_str;
    return true;
}

// The fields both layouts share. Leaves the fields that did not convert in
// setup_missed for parse_setup2.
bool remcal::parse_S2a(const wxString& in_str)
{
    setup_missed[block_SETUP2] = store_reply_fields(in_str, block_SETUP2, false);
    return true;
}

// A field reported without a value (dashes, blanks) leaves the block read:
// the form shows it empty and Send writes it as dashes, which leave the
// unit's own value, so nothing unread reaches the unit.
void remcal::setup_taken(SetupBlock block, unsigned missed_fields)
{
    setup_missed[block] = missed_fields;
    setup_read[block] = true;
}

bool remcal::reported_empty(const SetupFieldInfo& entry) const
{
    return setup_read[entry.reply.block] && (setup_missed[entry.reply.block] & field_bit(entry)) != 0;
}

void remcal::forget_setup()
{
    for (int block = 0; block < setup_block_count; ++block) {
        setup_read[block] = false;
        setup_missed[block] = ~0u;
        unit_answers.blocks[block].clear();
    }
}

bool remcal::test_setup()
{
    return parse_setup("~SETUP=02,04,00,07700,07700,0000,0000,00,01,00,00");
}
