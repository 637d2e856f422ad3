// The five live-data replies. Each reading of the "~MASTER" lines carries a
// two-digit fault code: a '-' after the code marks a fault, otherwise the
// value text is the reading itself.
#include <cfloat>
#include <cmath>

#include "field_codec.h"
#include "remcal.h"

using field_codec::matches_template;
using field_codec::store_int;
using field_codec::text_at;

float remcal::parse_field(int* fault_addr, const wxString& in_str, int fault_index)
{
    const size_t code_at = static_cast<size_t>(fault_index);
    if (text_at(in_str, code_at + 2, 1) == "-") {
        *fault_addr = parse_fault(text_at(in_str, code_at, 2));
        return 0;
    }
    double value;
    if (field_codec::to_decimal(in_str, &value) && std::fabs(value) <= FLT_MAX) {
        *fault_addr = -1;
        return static_cast<float>(value);
    }
    *fault_addr = 0;  // unreadable: the generic "fault"
    return 0;
}

int remcal::parse_fault(const wxString& da_fault)
{
    int code;
    return field_codec::to_int(da_fault, &code) ? code : 0;
}

bool remcal::parse_master(const wxString& in_str)
{
    if (!matches_template(in_str, 46, "~MASTER,", {7, 15, 23, 30, 37, 42}))
        return false;

    // Pressure altitude keeps its last good value through a fault.
    double value;
    PALT_fault = 0;
    if (text_at(in_str, 14, 1) == "-") {
        PALT_fault = parse_fault(text_at(in_str, 12, 2));
    } else if (field_codec::to_decimal(text_at(in_str, 9, 6), &value)) {
        PALT = static_cast<float>(value);
        PALT_fault = -1;
    }
    // The IAS marker is the third of its five characters, not the last.
    IAS = parse_field(&IAS_fault, text_at(in_str, 25, 5), 0);
    ADTmp = parse_field(&ADTmp_fault, text_at(in_str, 32, 5), 2);
    duty_cycle = static_cast<int>(parse_field(&duty_fault, text_at(in_str, 39, 3), 0));
    return true;
}

bool remcal::parse_master2(const wxString& in_str)
{
    if (!matches_template(in_str, 54, "~MASTER2,", {8, 16, 25, 32, 40, 47}))
        return false;
    DALT = static_cast<int>(parse_field(&DALT_fault, text_at(in_str, 10, 6), 3));
    VSP = static_cast<int>(parse_field(&VSP_fault, text_at(in_str, 20, 5), 2));
    TAS = static_cast<float>(static_cast<int>(parse_field(&TAS_fault, text_at(in_str, 29, 3), 0)));
    MACH = parse_field(&MACH_fault, text_at(in_str, 36, 4), 1);
    OAT = parse_field(&OAT_fault, text_at(in_str, 44, 3), 0);
    TAT = parse_field(&TAT_fault, text_at(in_str, 51, 3), 0);
    return true;
}

bool remcal::parse_master3(const wxString& in_str)
{
    if (!matches_template(in_str, 64, "~MASTER3,", {8, 17, 26, 34, 42, 48, 57}))
        return false;
    // The fuel flows' value texts end one character before their fields do.
    LGPH = static_cast<float>(parse_field(&LGPH_fault, text_at(in_str, 12, 4), 1) * 0.1);
    RGPH = static_cast<float>(parse_field(&RGPH_fault, text_at(in_str, 21, 4), 1) * 0.1);
    // The unit sends K-factors in tens of pulses per gallon.
    master_LKF = static_cast<int>(parse_field(&mLKF_fault, text_at(in_str, 29, 5), 2)) * 10;
    master_RKF = static_cast<int>(parse_field(&mRKF_fault, text_at(in_str, 37, 5), 2)) * 10;
    MHdg = static_cast<float>(parse_field(&MHdg_fault, text_at(in_str, 44, 4), 1) * 0.1);
    BALT = static_cast<int>(parse_field(&BALT_fault, text_at(in_str, 51, 6), 3));
    baro = static_cast<float>(parse_field(&baro_fault, text_at(in_str, 60, 4), 1) * 0.01);
    return true;
}

bool remcal::parse_analog(const wxString& in_str)
{
    if (!matches_template(in_str, 74, "~ANALOG,", {7, 15, 23, 31, 40, 49, 57, 66}))
        return false;
    store_int(in_str, 9, 6, &OAT_mvolts);
    store_int(in_str, 17, 6, &TPC_mvolts);
    store_int(in_str, 25, 6, &TP1_mvolts);
    store_int(in_str, 34, 6, &OX_mvolts);
    store_int(in_str, 43, 6, &OY_mvolts);
    store_int(in_str, 51, 6, &ADST_mvolts);
    store_int(in_str, 60, 6, &V5_mvolts);
    store_int(in_str, 68, 6, &GND_mvolts);
    return true;
}

bool remcal::parse_digital(const wxString& in_str)
{
    if (!matches_template(in_str, 63, "~DIGITAL,", {8, 17, 26, 35, 44, 51, 57}))
        return false;
    store_int(in_str, 11, 6, &LFFf_Hz);
    store_int(in_str, 20, 6, &RFFf_Hz);
    store_int(in_str, 29, 6, &PALTf_Hz);
    store_int(in_str, 38, 6, &IASf_Hz);
    switch_d = text_at(in_str, 47, 4);
    gain_d = text_at(in_str, 54, 3) + " " + text_at(in_str, 60, 3);
    return true;
}
