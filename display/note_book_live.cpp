// MyNotebook: the live readings, the version text and the raw traffic.
#include "note_book.h"

#include "traffic_line.h"
#include "traffic_view.h"

namespace {

void show_reading(wxStaticText* row, const char* caption, const wxString& text, const char* tail = "")
{
    row->SetLabelText(caption + text + tail);
}

// A line of raw traffic as the page shows it: as the traffic log writes it,
// so that a NUL or an escape sequence from the unit shows instead of
// cutting the text short, a byte above 0x7F reads as the byte it was, and
// what the page holds is the same in a saved file as on the screen.
wxString shown_traffic(const wxString& line)
{
    const std::string printable = printable_traffic(without_line_end(line));
    return wxString::FromAscii(printable.data(), printable.size());
}

}  // namespace

void MyNotebook::set_PALT(wxString in) { show_reading(PALT_label, " PALT:  ", in); }
void MyNotebook::set_IAS(wxString in) { show_reading(IAS_label, "  IAS:  ", in); }
void MyNotebook::set_ADT(wxString in) { show_reading(ADTmp_label, "ADTmp:   ", in); }
void MyNotebook::set_duty(wxString in) { show_reading(Duty_label, " Duty:    ", in); }
void MyNotebook::set_DALT(wxString in) { show_reading(DALT_label, " DALT:  ", in); }
void MyNotebook::set_VSP(wxString in) { show_reading(VSP_label, "  VSP: ", in); }
void MyNotebook::set_TAS(wxString in) { show_reading(TAS_label, "  TAS:  ", in); }
void MyNotebook::set_MACH(wxString in) { show_reading(MACH_label, " MACH:  ", in); }
void MyNotebook::set_OAT(wxString in) { show_reading(OAT_label, "  OAT:  ", in); }
void MyNotebook::set_TAT(wxString in) { show_reading(TAT_label, "  TAT:  ", in); }
void MyNotebook::set_LFF(wxString in) { show_reading(LFF_label, "L. FF: ", in); }
void MyNotebook::set_RFF(wxString in) { show_reading(RFF_label, "R. FF: ", in); }
void MyNotebook::set_LKF(wxString in) { show_reading(LKF_label, "L. KF: ", in); }
void MyNotebook::set_RKF(wxString in) { show_reading(RKF_label, "R. KF: ", in); }
void MyNotebook::set_HDG(wxString in) { show_reading(MHdg_label, "M.Hdg:  ", in); }
void MyNotebook::set_BALT(wxString in) { show_reading(BALT_label, " BALT:  ", in); }
void MyNotebook::set_BnP(wxString in) { show_reading(B_P_label, " B-P :  ", in); }
void MyNotebook::set_BARO(wxString in) { show_reading(BARO_label, " BARO:  ", in); }

void MyNotebook::set_OATv(wxString in) { show_reading(OATv_label, "(OAT) S1: ", in, " mv"); }
void MyNotebook::set_TPCv(wxString in) { show_reading(TPCv_label, "(TPC) S2: ", in, " mv"); }
void MyNotebook::set_TP1v(wxString in) { show_reading(TP1v_label, "(TP1) S3: ", in, " mv"); }
void MyNotebook::set_OXv(wxString in) { show_reading(OXv_label, "(OX)  S4: ", in, " mv"); }
void MyNotebook::set_OYv(wxString in) { show_reading(OYv_label, "(OY)  S5: ", in, " mv"); }
void MyNotebook::set_ADSTv(wxString in) { show_reading(ADSTv_label, "(ADST)S6: ", in, " mv"); }
void MyNotebook::set_5Vv(wxString in) { show_reading(V5v_label, "(5V)  S7: ", in, " mv"); }
void MyNotebook::set_GNDv(wxString in) { show_reading(GNDv_label, "(GND) S8: ", in, " mv"); }
void MyNotebook::set_LFFf(wxString in) { show_reading(LFFf_label, " L. Flow: ", in, " Hz"); }
void MyNotebook::set_RFFf(wxString in) { show_reading(RFFf_label, " R. Flow: ", in, " Hz"); }
void MyNotebook::set_PALTf(wxString in) { show_reading(PALTf_label, "Altitude: ", in, " Hz"); }
void MyNotebook::set_IASf(wxString in) { show_reading(IASf_label, "Airspeed: ", in, " Hz"); }
void MyNotebook::set_switch_d(wxString in) { show_reading(switch_d_label, "Switches:   ", in, "   "); }
void MyNotebook::set_gain_d(wxString in) { show_reading(gain_d_label, "P&I Gain: ", in, "   "); }

void MyNotebook::set_ver(wxString in)
{
    VER_label->SetLabelText(in.length() <= 80 ? in : in.Left(80) + "...");
    diag_ver->ChangeValue(in);
}

void MyNotebook::spy_append(wxString in)
{
    spy_append_lines(std::vector<wxString>{std::move(in)});
}

void MyNotebook::spy_append_lines(const std::vector<wxString>& lines)
{
    if (!is_ready || !da_parent->IsShownOnScreen())
        return;
    // The text that one append after the other would leave: each append
    // that takes the page past spy_limit cuts it to its last spy_keep
    // characters, even inside a line (the page is a window on the traffic,
    // not a log). Worked out first, so that the control is changed and
    // scrolled once for the lot, and of a flood only what remains goes in.
    const long old_length = spy_area->GetLastPosition();
    wxString added;
    long length = old_length;
    for (const wxString& line : lines) {
        if (line.empty())
            continue;
        const wxString shown = shown_traffic(line);
        added << shown << '\n';
        length += static_cast<long>(shown.length()) + 1;
        if (length > spy_limit)
            length = spy_keep;
    }
    if (added.empty())
        return;
    spy_traffic->add(old_length + static_cast<long>(added.length()) - length, added);
}
