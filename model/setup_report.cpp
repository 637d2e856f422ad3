// The setup report: HTML for the printed sheet the technician signs.
#include <ctime>

#include "field_codec.h"
#include "remcal.h"

namespace {

// The operator's part and serial numbers go into the table as typed, but a
// '<', '>', '&' or '"' among them must print as itself, not as markup.
wxString html_text(const wxString& typed)
{
    wxString escaped;
    escaped.reserve(typed.length());
    for (wxUniChar c : typed) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else if (c == '"')
            escaped += "&quot;";
        else
            escaped += c;
    }
    return escaped;
}

// The text of a setup code; a code the unit sent without a row in its table
// prints as the code in digits.
wxString row_text(const wxArrayString* rows, unsigned char code)
{
    if (code < rows->GetCount())
        return (*rows)[code];
    return wxString::Format("%u", static_cast<unsigned>(code));
}

// The locale's date, a blank and its time: "12/14/07 13:46:00" in the
// default locale.
wxString report_time_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[128];
    char time[128];
    if (std::strftime(date, sizeof date, "%x", &local) == 0)
        date[0] = '\0';
    if (std::strftime(time, sizeof time, "%X", &local) == 0)
        time[0] = '\0';
    return wxString(date) + " " + wxString(time);
}

}  // namespace

wxString remcal::bld_html_cfg(const wxString& da_label, const wxString& da_data)
{
    return "<tr><td>" + da_label + "</td><td>" + da_data + "</td>\n";
}

wxString* remcal::get_config(wxString part_num, wxString serial_num) const
{
    const wxString family = get_uType();
    auto report = new wxString("<HTML><HEAD><H2><p align=center>" + family +
                               " Configuration</p></H2></HEAD>\n<BODY>\n<FONT SIZE=4>\n<table>\n");
    const bool ventrix = family == "VENTRIX";
    const bool mavrodek = family == "MAVRODEK";
    if (!ventrix && !mavrodek) {
        *report += "</table>Unknown unit type... Report generation aborted</BODY></HTML>\n";
        return report;
    }

    wxString& r = *report;
    r += bld_html_cfg("Part Number", html_text(part_num));
    r += bld_html_cfg("Serial Number", html_text(serial_num));
    r += bld_html_cfg("Loran Input", row_text(lorInTypes, loran_in));
    r += bld_html_cfg("Loran Output", row_text(lorOutTypes, loran_out));
    r += bld_html_cfg("Loran Baud Rate ", row_text(lorBaudTypes, loran_baud));
    r += bld_html_cfg("SSEC Type", row_text(SSECTypes, SSEC_type));
    r += bld_html_cfg("Engines", row_text(engineTypes, eng_type));
    r += bld_html_cfg("OAT Probe Type ", row_text(OATTypes, OAT_type));
    r += bld_html_cfg("SSM Status Type", row_text(SSMTypes, SSM_type));
    r += bld_html_cfg("Fuel Units", row_text(fuelUnitTypes, fuel_units));
    r += bld_html_cfg("Fuel Filter Type", row_text(fuelSysTypes, fSys_type));
    r += bld_html_cfg("Fuel Flow Delay", row_text(fuelDelayTypes, fDelay_type));
    if (ventrix) {
        r += bld_html_cfg("Altimeter Type", row_text(altimTypes, altim_type));
        r += bld_html_cfg("K-Factor Type", row_text(ABCTypes, ABC_type));
    }
    if (mavrodek) {
        r += bld_html_cfg("Baro Display", row_text(baroPref, baro_type));
        r += bld_html_cfg("Full Fuel", field_codec::tenths_text(fuel_full));
        r += bld_html_cfg("Low fuel Warning", field_codec::tenths_text(fuel_low));
        r += bld_html_cfg("Endurance Warn ", row_text(fuelEndTypes, fEndur_type));
        r += bld_html_cfg("Left Offset", wxString::Format("%5d", K_offset[0]));
        r += bld_html_cfg("Right Offset", wxString::Format("%5d", K_offset[1]));
    }
    // The model holds tens of pulses per gallon.
    r += bld_html_cfg("Left K-Factor", wxString::Format("%5d", K_factor[0] * 10));
    r += bld_html_cfg("Right K-Factor", wxString::Format("%5d", K_factor[1] * 10));
    // Only the Tavmor probe is calibrated, whatever the unit's software.
    if (row_text(OATTypes, OAT_type) == "Tavmor")
        r += bld_html_cfg("OAT Calibration",
                          wxString::Format("A=%02d B=%02d C=%02d", int{OAT_A_cal}, int{OAT_B_cal}, int{OAT_C_cal}));
    r += bld_html_cfg(".", " ");
    r += bld_html_cfg("Completed By:", "____________________");
    r += bld_html_cfg("Date:", report_time_now());
    r += "</table>\n</FONT>\n</BODY></HTML>\n";
    return report;
}
