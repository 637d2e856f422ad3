/*
 * Turns a setup and a unit into one refusal, whose text is empty when nothing is wrong. In
 * setup_refusal the fit to the unit is checked first, and the programming rules run only on a
 * setup that passed.
 */
#include "setup_check.h"

#include "unit_rules.h"

SetupRefusal selection_refusal(const FieldValues& values, const SetupTarget& unit)
{
    const auto code = [&values](SetupField field) { return values[field_index(field)]; };
    SetupRefusal refusal;
    refusal.text = programming_refusal(unit.family, unit.seq, code(SetupField::lorOut), code(SetupField::engines),
                                       code(SetupField::altim));
    if (!refusal.text.empty())
        refusal.rule = SetupRefusal::Rule::selection;
    return refusal;
}

SetupRefusal setup_refusal(const SetupFile& setup, const SetupTarget& unit, const remcal& tables)
{
    SetupRefusal refusal;
    SetupField at_fault = SetupField::LKFac;
    refusal.text = setup_file_refusal(setup, unit, tables, &at_fault);
    if (!refusal.text.empty()) {
        refusal.rule = SetupRefusal::Rule::setup;
        // With count here the field below holds count too, so test names_field before using it as
        // an index.
        refusal.names_field = at_fault != SetupField::count;
        refusal.field = at_fault;
        return refusal;
    }
    return selection_refusal(setup.values, unit);
}

int highest_held(const SetupFieldInfo& entry)
{
    int highest = 1;
    // A width of 4 gives 10000 - 1 = 9999.
    for (int digit = 0; digit < entry.reply.width; ++digit)
        highest *= 10;
    return highest - 1;
}

bool negative_value_kept(const SetupFieldInfo& entry, int value, int units_own)
{
    // With units_own at -12, -12 passes and -13 does not.
    return value >= 0 || (entry.value == FieldValue::number && units_own < 0 && value == units_own);
}
