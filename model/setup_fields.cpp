// The setup field table and the setup block table.
#include "setup_fields.h"

#include <iterator>

#include "field_codec.h"
#include "remcal.h"

namespace {

// Sets one of the slot's three pointers and leaves the others null, so the pointer that is set
// tells how the value is stored.
constexpr ModelSlot code_in(unsigned char remcal::*member)
{
    ModelSlot slot;
    slot.code = member;
    return slot;
}

constexpr ModelSlot int_in(int remcal::*member)
{
    ModelSlot slot;
    slot.whole = member;
    return slot;
}

// Side 0 is the left, 1 the right.
constexpr ModelSlot side_of(int (remcal::*pair)[2], int side)
{
    ModelSlot slot;
    slot.pair = pair;
    // The side counts only together with pair; for the other two kinds of slot it stays 0.
    slot.side = side;
    return slot;
}

// Equal to no real block, so a comparison with a reply's block fails for it. It must not be passed
// to block_info, which would index past the table.
constexpr SetupBlock none = setup_block_count;
// The family none would mean both families elsewhere, so the box has to be looked at before the
// family.
constexpr FormPlace not_on_form = {FormBox::none, UnitFamily::none, 0, nullptr};
constexpr ReportPlace not_reported = {0, nullptr, UnitFamily::none};

// The entries must stand in the order of SetupBlock, because block_info uses the block as an
// index. The same order decides how family_blocks lists them.
const SetupBlockInfo blocks[] = {
    {block_SETUP, "SETUP", "~SETUP=", "~EESET=", "~SETUP\r\n", ReplyFlags::msg_SETUP, 0, nullptr},
    {block_SETUP2, "SETUP2", "~SETUP2=", "~EESET2=", "~SETUP2\r\n", ReplyFlags::msg_SETUP2, 3,
     "---,-----,-----,-----"},
    {block_SETUPD, "SETUPD", "~SETUPD=", "~EESETD=", "~SETUPD\r\n", ReplyFlags::msg_SETUPD, 0, nullptr},
};
// This catches a missing or surplus entry, but not two entries that have changed places.
static_assert(std::size(blocks) == setup_block_count, "every setup block has its entry");

}  // namespace

// A static member of the model, so that its entries may name the model's
// private members.
const SetupFieldInfo remcal::field_table[setup_field_count] = {
    // The K-factors and offsets travel in the first reply but are written
    // with the fuel block; the unit keeps the K-factors in tens of pulses.
    {SetupField::LKFac, "LKFac", "left_k_factor", {block_SETUP, 4, 5}, false, none, {block_SETUPD, 4}, FieldValue::tens, nullptr,
     side_of(&remcal::K_factor, 0), {FormBox::unique, UnitFamily::mavrodek, 7, "Left K-Factor (PPG)"},
     {19, "Left K-Factor", UnitFamily::none}},
    {SetupField::RKFac, "RKFac", "right_k_factor", {block_SETUP, 5, 5}, false, none, {block_SETUPD, 5}, FieldValue::tens, nullptr,
     side_of(&remcal::K_factor, 1), {FormBox::unique, UnitFamily::mavrodek, 8, "Right K-Factor (PPG)"},
     {20, "Right K-Factor", UnitFamily::none}},
    {SetupField::LOff, "LOff", "left_offset", {block_SETUP, 6, 4}, false, none, {block_SETUPD, 6}, FieldValue::number, nullptr,
     side_of(&remcal::K_offset, 0), {FormBox::unique, UnitFamily::mavrodek, 9, "Left Offset (Hz)"},
     {17, "Left Offset", UnitFamily::mavrodek}},
    {SetupField::ROff, "ROff", "right_offset", {block_SETUP, 7, 4}, false, none, {block_SETUPD, 7}, FieldValue::number, nullptr,
     side_of(&remcal::K_offset, 1), {FormBox::unique, UnitFamily::mavrodek, 10, "Right Offset (Hz)"},
     {18, "Right Offset", UnitFamily::mavrodek}},
    {SetupField::lorIn, "lorIn", "nav_input", {block_SETUP, 1, 2}, false, none, {block_SETUP, 4}, FieldValue::code,
     &remcal::lorInTypes, code_in(&remcal::loran_in), {FormBox::common, UnitFamily::none, 1, "Nav Input type"},
     {1, "Loran Input", UnitFamily::none}},
    {SetupField::lorOut, "lorOut", "nav_output", {block_SETUP, 2, 2}, false, none, {block_SETUP, 6}, FieldValue::code,
     &remcal::lorOutTypes, code_in(&remcal::loran_out), {FormBox::common, UnitFamily::none, 2, "Nav Output Type"},
     {2, "Loran Output", UnitFamily::none}},
    {SetupField::lorBaud, "lorBaud", "nav_baud", {block_SETUP, 3, 2}, false, none, {block_SETUP, 5}, FieldValue::code,
     &remcal::lorBaudTypes, code_in(&remcal::loran_baud), {FormBox::common, UnitFamily::none, 3, "Nav Baud rate"},
     {3, "Loran Baud Rate ", UnitFamily::none}},
    {SetupField::SSEC, "SSEC", "ssec_airframe", {block_SETUP, 10, 2}, false, none, {block_SETUP, 3}, FieldValue::code,
     &remcal::SSECTypes, code_in(&remcal::SSEC_type), {FormBox::common, UnitFamily::none, 4, "SSEC Airframe"},
     {4, "SSEC Type", UnitFamily::none}},
    {SetupField::engines, "engines", "engines", {block_SETUP, 9, 2}, false, none, {block_SETUP, 2}, FieldValue::code,
     &remcal::engineTypes, code_in(&remcal::eng_type), {FormBox::common, UnitFamily::none, 5, "Engines"},
     {5, "Engines", UnitFamily::none}},
    {SetupField::fuelUnit, "fuelUnit", "fuel_units", {block_SETUP, 8, 2}, false, none, {block_SETUP, 1}, FieldValue::code,
     &remcal::fuelUnitTypes, code_in(&remcal::fuel_units), {FormBox::common, UnitFamily::none, 11, "Fuel Units"},
     {8, "Fuel Units", UnitFamily::none}},
    // Stored, never shown nor written.
    {SetupField::fuelSensor, "fuelSensor", "fuel_sensor", {block_SETUP, 11, 2}, false, none, {block_SETUP, 0}, FieldValue::code,
     nullptr, code_in(&remcal::fSensor_type), not_on_form, not_reported},

    {SetupField::altim, "altim", "altimeter_type", {block_SETUP2, 1, 2}, false, none, {block_SETUP2, 1}, FieldValue::code,
     &remcal::altimTypes, code_in(&remcal::altim_type), {FormBox::unique, UnitFamily::ventrix, 1, "Altimeter Type"},
     {11, "Altimeter Type", UnitFamily::ventrix}},
    // Shown again after the first reply too.
    {SetupField::fuelSys, "fuelSys", "fuel_system", {block_SETUP2, 2, 1}, false, block_SETUP, {block_SETUP2, 2}, FieldValue::code,
     &remcal::fuelSysTypes, code_in(&remcal::fSys_type), {FormBox::common, UnitFamily::none, 12, "Fuel Sys Type"},
     {9, "Fuel Filter Type", UnitFamily::none}},
    {SetupField::OAT, "OAT", "oat_probe", {block_SETUP2, 3, 1}, false, none, {block_SETUP2, 3}, FieldValue::code,
     &remcal::OATTypes, code_in(&remcal::OAT_type), {FormBox::common, UnitFamily::none, 6, "OAT Probe Type"},
     {6, "OAT Probe Type ", UnitFamily::none}},
    {SetupField::ABC, "ABC", "k_factor_table", {block_SETUP2, 4, 1}, false, none, {block_SETUP2, 4}, FieldValue::code,
     &remcal::ABCTypes, code_in(&remcal::ABC_type), {FormBox::unique, UnitFamily::ventrix, 2, "K-Factor Table"},
     {12, "K-Factor Type", UnitFamily::ventrix}},
    {SetupField::fuelDelay, "fuelDelay", "fuel_flow_delay", {block_SETUP2, 5, 2}, false, none, {block_SETUP2, 5}, FieldValue::code,
     &remcal::fuelDelayTypes, code_in(&remcal::fDelay_type),
     {FormBox::common, UnitFamily::none, 13, "Fuel Flow Delay"}, {10, "Fuel Flow Delay", UnitFamily::none}},
    {SetupField::SSM, "SSM", "ssm_type", {block_SETUP2, 6, 1}, false, none, {block_SETUP2, 6}, FieldValue::code,
     &remcal::SSMTypes, code_in(&remcal::SSM_type), {FormBox::common, UnitFamily::none, 10, "SSM Type"},
     {7, "SSM Status Type", UnitFamily::none}},
    // The report prints the three calibration codes on one row of their own.
    {SetupField::OAT_A, "OAT_A", "oat_cal_a", {block_SETUP2, 7, 2}, true, none, {block_SETUP2, 7}, FieldValue::code,
     &remcal::OATCal, code_in(&remcal::OAT_A_cal), {FormBox::common, UnitFamily::none, 7, "  Tavmor code A"},
     not_reported},
    {SetupField::OAT_B, "OAT_B", "oat_cal_b", {block_SETUP2, 8, 2}, true, none, {block_SETUP2, 8}, FieldValue::code,
     &remcal::OATCal, code_in(&remcal::OAT_B_cal), {FormBox::common, UnitFamily::none, 8, "  Tavmor code B"},
     not_reported},
    {SetupField::OAT_C, "OAT_C", "oat_cal_c", {block_SETUP2, 9, 2}, true, none, {block_SETUP2, 9}, FieldValue::code,
     &remcal::OATCal, code_in(&remcal::OAT_C_cal), {FormBox::common, UnitFamily::none, 9, "  Tavmor code C"},
     not_reported},

    {SetupField::endur, "endur", "endurance_warning", {block_SETUPD, 1, 2}, false, none, {block_SETUPD, 1}, FieldValue::code,
     &remcal::fuelEndTypes, code_in(&remcal::fEndur_type),
     {FormBox::unique, UnitFamily::mavrodek, 6, "Endurance Warning @"}, {16, "Endurance Warn ", UnitFamily::mavrodek}},
    {SetupField::baro, "baro", "baro_units", {block_SETUPD, 4, 2}, false, none, {block_SETUPD, 8}, FieldValue::code,
     &remcal::baroPref, code_in(&remcal::baro_type), {FormBox::unique, UnitFamily::mavrodek, 3, "Baro Units"},
     {13, "Baro Display", UnitFamily::mavrodek}},
    {SetupField::fuelFull, "fuelFull", "full_fuel", {block_SETUPD, 3, 5}, false, none, {block_SETUPD, 3}, FieldValue::tenths,
     nullptr, int_in(&remcal::fuel_full), {FormBox::unique, UnitFamily::mavrodek, 4, "Full Fuel"},
     {14, "Full Fuel", UnitFamily::mavrodek}},
    {SetupField::fuelLow, "fuelLow", "low_fuel_warning", {block_SETUPD, 2, 5}, false, none, {block_SETUPD, 2}, FieldValue::tenths,
     nullptr, int_in(&remcal::fuel_low), {FormBox::unique, UnitFamily::mavrodek, 5, "Low Fuel Warn Level"},
     {15, "Low fuel Warning", UnitFamily::mavrodek}},
};

// The block must be one of the three real ones; there is no range check.
const SetupBlockInfo& block_info(SetupBlock block)
{
    return blocks[block];
}

// Only the SETUPD block depends on the family; the other two belong to every unit.
bool family_has_block(UnitFamily family, SetupBlock block)
{
    return block != block_SETUPD || has_fuel_block(family);
}

// Walks the table in its order, giving SETUP, SETUP2 and, for a family with the fuel block, SETUPD
// last.
std::vector<SetupBlock> family_blocks(UnitFamily family)
{
    std::vector<SetupBlock> in_family;
    for (const SetupBlockInfo& entry : blocks) {
        if (family_has_block(family, entry.block))
            in_family.push_back(entry.block);
    }
    return in_family;
}

const SetupFieldInfo* begin_fields() { return std::begin(remcal::field_table); }
const SetupFieldInfo* end_fields() { return std::end(remcal::field_table); }

const SetupFieldInfo& field_info(SetupField field)
{
    // This holds only while the table keeps the order of SetupField: an entry out of place would
    // silently give another field's description. SetupField::count is one past the end and must
    // not be passed.
    return remcal::field_table[field_index(field)];
}

int unit_value_of_form(const SetupFieldInfo& entry, int form_value)
{
    // Integer division drops the last digit, so 29955 is held as 2995 and shown again as 29950.
    // Negative values skip the division because -5 / 10 is 0, which would be written as a real
    // zero instead of dashes.
    if (entry.value == FieldValue::tens && form_value >= 0)
        return form_value / 10;
    return form_value;
}

// Columns count from 0. For LKFac, fourth in the SETUP reply, the prefix takes 7 characters and
// the three fields before it 2 + 1 each, giving column 16.
std::size_t reply_column(const SetupFieldInfo& entry)
{
    std::size_t column = wxString(block_info(entry.reply.block).reply_prefix).length();
    for (const SetupFieldInfo* other = begin_fields(); other != end_fields(); ++other) {
        // Going by number makes the table's order irrelevant here, and the added 1 is the
        // separator after each earlier field. The calibration fields have the highest numbers in
        // SETUP2, so no other field's column depends on whether the software has them. Changing
        // one width moves every later field of that reply.
        if (other->reply.block == entry.reply.block && other->reply.number < entry.reply.number)
            column += static_cast<std::size_t>(other->reply.width) + 1;
    }
    return column;
}

wxString field_text(const SetupFieldInfo& entry, int held)
{
    switch (entry.value) {
    case FieldValue::code:
    case FieldValue::number:
        return wxString::Format("%d", held);
    case FieldValue::tens:
        // The zero is appended as text, so 2995 becomes 29950 and no multiplication can overflow.
        return wxString::Format("%d0", held);
    case FieldValue::tenths:
        return field_codec::tenths_text(held);
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return wxString();
}

// Without an identity the family is none, so it could not tell which blocks to expect; that is why
// the identity is tested first.
bool UnitAnswers::complete() const
{
    if (!has_identity())
        return false;
    for (int block = 0; block < setup_block_count; ++block) {
        // Here blocks is the member holding the reply lines, not the file's table of the same
        // name. The fuel block may be empty for a family that lacks it. The condition repeats the
        // rule of family_has_block, as does same_unit, so the three must change together.
        if ((block != block_SETUPD || has_fuel_block(family)) && blocks[block].empty())
            return false;
    }
    return true;
}

bool same_identity(const UnitAnswers& held, const UnitAnswers& now)
{
    // Testing the identity of one side is enough, because the families must then be equal. Without
    // that test two answers that hold nothing would count as the same unit.
    return held.has_identity() && held.family == now.family && held.software == now.software &&
           held.date == now.date;
}

bool same_unit(const UnitAnswers& held, const UnitAnswers& now)
{
    // Completeness is required because two empty lines compare equal: if neither side had its
    // SETUP2 line, the loop below would find no difference there.
    if (!same_identity(held, now) || !held.complete() || !now.complete())
        return false;
    for (int block = 0; block < setup_block_count; ++block) {
        // The lines are compared whole, as text, so a difference in characters that no field reads
        // also makes the units differ. The family of held serves for both, being equal by now.
        if ((block != block_SETUPD || has_fuel_block(held.family)) && held.blocks[block] != now.blocks[block])
            return false;
    }
    return true;
}
