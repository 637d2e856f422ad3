// The version reply: the unit's family, software version and date at fixed
// columns, and from the version whether the setup carries OAT calibration.
#include "field_codec.h"
#include "remcal.h"

using field_codec::text_at;

wxString remcal::parse_ver(const wxString& in_str)
{
    unit_version = in_str;

    const UnitFamily family = family_of_version_line(in_str);
    if (family != UnitFamily::none) {
        unit_family = family;
        unit_type = family_name(family);
    }
    if (family == UnitFamily::mavrodek) {
        wxString ver_label = text_at(in_str, 80, 4);
        if (ver_label != "Ver:")
            return "Ver Parse Fail: Ver ?= " + ver_label;
        wxString date_label = text_at(in_str, 96, 8);
        if (date_label != "SW Date:")
            return "Ver Parse Fail: Date ?= " + date_label;
        unit_sw_ver = text_at(in_str, 88, 8);
        unit_sw_date = text_at(in_str, 104, 8);
    } else if (family == UnitFamily::ventrix) {
        // Each label stands in a short or a long column set (the long one 16
        // columns further right), independently of the other.
        if (text_at(in_str, 96, 4) == "Ver:")
            unit_sw_ver = text_at(in_str, 104, 8);
        else if (text_at(in_str, 80, 4) == "Ver:")
            unit_sw_ver = text_at(in_str, 88, 8);
        else
            return "Ver Parse Fail: Ver:";
        if (text_at(in_str, 112, 8) == "SW Date:")
            unit_sw_date = text_at(in_str, 120, 8);
        else if (text_at(in_str, 96, 8) == "SW Date:")
            unit_sw_date = text_at(in_str, 104, 8);
        else
            return "Ver Parse Fail: Date";
    } else {
        return "Ver Parse Fail: Unit type ?= " + text_at(in_str, 0, 14);
    }

    // "FF.SS.RR": a number that does not convert keeps its previous value.
    if (text_at(unit_sw_ver, 2, 1) == "." && text_at(unit_sw_ver, 5, 1) == ".") {
        field_codec::store_int(unit_sw_ver, 0, 2, &unit_sw_fam);
        field_codec::store_int(unit_sw_ver, 3, 2, &unit_sw_seq);
        field_codec::store_int(unit_sw_ver, 6, 2, &unit_sw_rev);
    }
    decide_OAT_cal();
    unit_answers.family = unit_family;
    unit_answers.software = unit_sw_ver;
    unit_answers.date = unit_sw_date;
    return "OK";
}

// Software family 93 predates the OAT calibration codes in some of its
// sequences; every other software carries them. The family word plays no part.
void remcal::decide_OAT_cal()
{
    has_OAT_cal = true;
    if (unit_sw_fam != 93)
        return;
    const int seq = unit_sw_seq;
    const int rev = unit_sw_rev;
    if (seq == 60 || seq == 62 || seq == 64 || seq == 65 || seq == 6 ||
        (seq == 10 && rev <= 74) ||
        (seq >= 0 && seq <= 3 && rev <= 79))
        has_OAT_cal = false;
}
