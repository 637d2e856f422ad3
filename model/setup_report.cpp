// The setup report: HTML for the printed sheet the technician signs.
#include <ctime>
#include <glib.h>

#include "field_codec.h"
#include "remcal.h"

namespace {

// One character of a typed text as HTML: a '<', '>', '&' or '"' must print
// as itself, not as markup.
wxString html_char(wxUniChar c)
{
    if (c == '<')
        return "&lt;";
    if (c == '>')
        return "&gt;";
    if (c == '&')
        return "&amp;";
    if (c == '"')
        return "&quot;";
    return wxString(c);
}

// The characters at which wxHTML ends a line by itself.
bool is_blank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether a printed line may end between two characters of a typed text
// where it would not by itself: not at a blank, which already allows it, nor
// inside what prints as one character (a letter and its combining marks, or
// characters tied by a zero width joiner).
bool may_break_between(wxUniChar before, wxUniChar after)
{
    const wxUniChar zero_width_joiner = 0x200D;
    return !is_blank(before) && !is_blank(after) && !g_unichar_ismark(after.GetValue()) &&
           before != zero_width_joiner && after != zero_width_joiner;
}

// The operator's part and serial numbers go into the table as typed. wxHTML
// ends lines only at blanks, so a long number without one would make the
// report wider than the page: a <wbr> between its characters lets it wrap
// inside its column instead.
wxString typed_html(const wxString& typed)
{
    wxString html;
    for (size_t i = 0; i < typed.length(); ++i) {
        if (i > 0 && may_break_between(typed[i - 1], typed[i]))
            html += "<wbr>";
        html += html_char(typed[i]);
    }
    return html;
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

// The label keeps to one line, so that a long value wraps in its own column
// rather than squeezing the labels.
wxString remcal::bld_html_cfg(const wxString& da_label, const wxString& da_data)
{
    return "<tr><td nowrap>" + da_label + "</td><td>" + da_data + "</td>\n";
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
    r += bld_html_cfg("Part Number", typed_html(part_num));
    r += bld_html_cfg("Serial Number", typed_html(serial_num));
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
