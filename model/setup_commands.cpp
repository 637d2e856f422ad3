// The setup-write commands. Each field is written with leading zeros to its
// width, or as dashes when the form holds no value for it (a negative
// argument); a value wider than its field widens the line.
#include "field_codec.h"
#include "remcal.h"

using field_codec::write_field;

wxString* remcal::getEESET(int fuelUnit, int numEngs, int airframe, int navIn, int navBaud,
                           int navOut) const
{
    // Not the field order of the "~SETUP=" reply.
    return new wxString("~EESET=" + write_field(fuelUnit, 2) + "," + write_field(numEngs, 2) + "," +
                        write_field(airframe, 2) + "," + write_field(navIn, 2) + "," +
                        write_field(navBaud, 2) + "," + write_field(navOut, 2) + "\r\n");
}

wxString* remcal::getEESETD(int fuelEndur, int fuelLow, int fuelFull, int fuelLKFac, int fuelRKFac,
                            int fuelLOff, int fuelROff, int baroPref_code) const
{
    // The form's K-factors are in pulses per gallon, the unit's in tens; the
    // dash test looks at the value before the division, so 0 to 9 give 00000.
    auto tens = [](int k_factor) { return k_factor < 0 ? k_factor : k_factor / 10; };
    return new wxString("~EESETD=" + write_field(fuelEndur, 2) + "," + write_field(fuelLow, 5) + "," +
                        write_field(fuelFull, 5) + "," + write_field(tens(fuelLKFac), 5) + "," +
                        write_field(tens(fuelRKFac), 5) + "," + write_field(fuelLOff, 4) + "," +
                        write_field(fuelROff, 4) + "," + write_field(baroPref_code, 2) + "\r\n");
}

wxString* remcal::getEESET2(int baroType, int fuelSys, int OATType, int kfType, int fuelDelay,
                            int SSMType, int cal_A, int cal_B, int cal_C) const
{
    auto line = new wxString("~EESET2=" + write_field(baroType, 2) + "," + write_field(fuelSys, 1) + "," +
                             write_field(OATType, 1) + "," + write_field(kfType, 1) + "," +
                             write_field(fuelDelay, 2) + "," + write_field(SSMType, 1) + ",");
    if (has_OAT_cal)
        *line += write_field(cal_A, 2) + "," + write_field(cal_B, 2) + "," + write_field(cal_C, 2) + "\r\n";
    else
        // Software without calibration codes takes this fixed tail, one field
        // longer than its "~SETUP2=" reply.
        *line += "---,-----,-----,-----\r\n";
    return line;
}
