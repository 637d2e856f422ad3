// The setup-write commands. Each field is written with leading zeros to its
// width, or as dashes when the form holds no value for it (a negative
// value); a value wider than its field widens the line.
#include <algorithm>
#include <vector>

#include "field_codec.h"
#include "remcal.h"

namespace {

// The values for the builders that name each field: a field of the block
// that their arguments do not name goes out as dashes, which leave the
// unit's own value.
FieldValues unnamed_fields_kept()
{
    FieldValues values;
    values.fill(-1);
    return values;
}

}  // namespace

// The fields follow their write numbers, not the table's order, so the order of a command is
// changed in the table alone.
wxString remcal::write_command(SetupBlock block, const FieldValues& form_values) const
{
    const std::vector<const SetupFieldInfo*> fields = fields_in_order(
        [&](const SetupFieldInfo& entry) {
            // Number 0 keeps a field out of the line, as for fuelSensor. The calibration fields
            // drop out for software without the codes, and the fixed tail takes their place.
            return entry.write.block == block && entry.write.number > 0 && (has_OAT_cal || !entry.calibration);
        },
        [](const SetupFieldInfo& entry) { return entry.write.number; });

    const SetupBlockInfo& command = block_info(block);
    wxString line = command.write_prefix;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ",";
        const SetupFieldInfo& entry = *fields[i];
        // The form's value becomes the unit's before it is padded: a K-factor of 29950 turns into
        // 2995 and, at width 5, goes out as 02995.
        line += field_codec::write_field(unit_value_of_form(entry, form_values[field_index(entry.field)]), entry.reply.width);
    }
    // Software without calibration codes takes a fixed tail instead, one
    // field longer than its reply carries.
    if (!has_OAT_cal && command.write_tail_without_cal != nullptr)
        line << "," << command.write_tail_without_cal;
    return line + "\r\n";
}

wxString* remcal::getEESET(int fuelUnit, int numEngs, int airframe, int navIn, int navBaud, int navOut) const
{
    FieldValues values = unnamed_fields_kept();
    values[field_index(SetupField::fuelUnit)] = fuelUnit;
    values[field_index(SetupField::engines)] = numEngs;
    values[field_index(SetupField::SSEC)] = airframe;
    values[field_index(SetupField::lorIn)] = navIn;
    values[field_index(SetupField::lorBaud)] = navBaud;
    values[field_index(SetupField::lorOut)] = navOut;
    return new wxString(write_command(block_SETUP, values));
}

wxString* remcal::getEESETD(int fuelEndur, int fuelLow, int fuelFull, int fuelLKFac, int fuelRKFac, int fuelLOff,
                            int fuelROff, int baroPref_code) const
{
    FieldValues values = unnamed_fields_kept();
    values[field_index(SetupField::endur)] = fuelEndur;
    values[field_index(SetupField::fuelLow)] = fuelLow;
    values[field_index(SetupField::fuelFull)] = fuelFull;
    values[field_index(SetupField::LKFac)] = fuelLKFac;
    values[field_index(SetupField::RKFac)] = fuelRKFac;
    values[field_index(SetupField::LOff)] = fuelLOff;
    values[field_index(SetupField::ROff)] = fuelROff;
    values[field_index(SetupField::baro)] = baroPref_code;
    return new wxString(write_command(block_SETUPD, values));
}

wxString* remcal::getEESET2(int baroType, int fuelSys, int OATType, int kfType, int fuelDelay, int SSMType,
                            int cal_A, int cal_B, int cal_C) const
{
    FieldValues values = unnamed_fields_kept();
    values[field_index(SetupField::altim)] = baroType;
    values[field_index(SetupField::fuelSys)] = fuelSys;
    values[field_index(SetupField::OAT)] = OATType;
    values[field_index(SetupField::ABC)] = kfType;
    values[field_index(SetupField::fuelDelay)] = fuelDelay;
    values[field_index(SetupField::SSM)] = SSMType;
    values[field_index(SetupField::OAT_A)] = cal_A;
    values[field_index(SetupField::OAT_B)] = cal_B;
    values[field_index(SetupField::OAT_C)] = cal_C;
    return new wxString(write_command(block_SETUP2, values));
}
