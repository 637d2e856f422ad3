// MyNotebook: the live readings, the version text and the raw traffic.
#include "note_book.h"

#include <iterator>
#include <wx/settings.h>

#include "live_readings.h"
#include "traffic_line.h"
#include "traffic_view.h"

namespace {

// Only words to read: the keyboard passes it by.
class SignBanner : public wxPanel {
public:
    explicit SignBanner(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0) {}
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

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

// Each reading's row; its caption and trailing part are the reading's own
// (live_readings.h), and the dispatcher gives only the value with its unit,
// or a fault text.
const MyNotebook::LiveRow MyNotebook::live_rows[] = {
    {Show::set_PALT, &MyNotebook::PALT_label},
    {Show::set_IAS, &MyNotebook::IAS_label},
    {Show::set_ADT, &MyNotebook::ADTmp_label},
    {Show::set_duty, &MyNotebook::Duty_label},
    {Show::set_DALT, &MyNotebook::DALT_label},
    {Show::set_VSP, &MyNotebook::VSP_label},
    {Show::set_TAS, &MyNotebook::TAS_label},
    {Show::set_MACH, &MyNotebook::MACH_label},
    {Show::set_OAT_text, &MyNotebook::OAT_label},
    {Show::set_TAT, &MyNotebook::TAT_label},
    {Show::set_LFF, &MyNotebook::LFF_label},
    {Show::set_RFF, &MyNotebook::RFF_label},
    {Show::set_LKF, &MyNotebook::LKF_label},
    {Show::set_RKF, &MyNotebook::RKF_label},
    {Show::set_HDG, &MyNotebook::MHdg_label},
    {Show::set_BALT, &MyNotebook::BALT_label},
    {Show::set_BnP, &MyNotebook::B_P_label},
    {Show::set_BARO, &MyNotebook::BARO_label},
    {Show::set_OATv, &MyNotebook::OATv_label},
    {Show::set_TPCv, &MyNotebook::TPCv_label},
    {Show::set_TP1v, &MyNotebook::TP1v_label},
    {Show::set_OXv, &MyNotebook::OXv_label},
    {Show::set_OYv, &MyNotebook::OYv_label},
    {Show::set_ADSTv, &MyNotebook::ADSTv_label},
    {Show::set_5Vv, &MyNotebook::V5v_label},
    {Show::set_GNDv, &MyNotebook::GNDv_label},
    {Show::set_LFFf, &MyNotebook::LFFf_label},
    {Show::set_RFFf, &MyNotebook::RFFf_label},
    {Show::set_PALTf, &MyNotebook::PALTf_label},
    {Show::set_IASf, &MyNotebook::IASf_label},
    {Show::set_switch_d, &MyNotebook::switch_d_label},
    {Show::set_gain_d, &MyNotebook::gain_d_label},
};

bool MyNotebook::every_live_row_in_place()
{
    if (std::size(live_rows) != live_reading_count)
        return false;
    for (std::size_t i = 0; i < std::size(live_rows); ++i) {
        if (live_reading_index(live_rows[i].target) != static_cast<int>(i))
            return false;
    }
    return true;
}

void MyNotebook::show_live(::Show target, const wxString& text)
{
    const std::size_t index = static_cast<std::size_t>(live_reading_index(target));
    const LiveReadingInfo& reading = live_reading(index);
    (this->*live_rows[index].label)->SetLabelText(reading.caption + text + reading.tail);
}

void MyNotebook::set_PALT(wxString in) { show_live(Show::set_PALT, in); }
void MyNotebook::set_IAS(wxString in) { show_live(Show::set_IAS, in); }
void MyNotebook::set_ADT(wxString in) { show_live(Show::set_ADT, in); }
void MyNotebook::set_duty(wxString in) { show_live(Show::set_duty, in); }
void MyNotebook::set_DALT(wxString in) { show_live(Show::set_DALT, in); }
void MyNotebook::set_VSP(wxString in) { show_live(Show::set_VSP, in); }
void MyNotebook::set_TAS(wxString in) { show_live(Show::set_TAS, in); }
void MyNotebook::set_MACH(wxString in) { show_live(Show::set_MACH, in); }
void MyNotebook::set_OAT(wxString in) { show_live(Show::set_OAT_text, in); }
void MyNotebook::set_TAT(wxString in) { show_live(Show::set_TAT, in); }
void MyNotebook::set_LFF(wxString in) { show_live(Show::set_LFF, in); }
void MyNotebook::set_RFF(wxString in) { show_live(Show::set_RFF, in); }
void MyNotebook::set_LKF(wxString in) { show_live(Show::set_LKF, in); }
void MyNotebook::set_RKF(wxString in) { show_live(Show::set_RKF, in); }
void MyNotebook::set_HDG(wxString in) { show_live(Show::set_HDG, in); }
void MyNotebook::set_BALT(wxString in) { show_live(Show::set_BALT, in); }
void MyNotebook::set_BnP(wxString in) { show_live(Show::set_BnP, in); }
void MyNotebook::set_BARO(wxString in) { show_live(Show::set_BARO, in); }

void MyNotebook::set_OATv(wxString in) { show_live(Show::set_OATv, in); }
void MyNotebook::set_TPCv(wxString in) { show_live(Show::set_TPCv, in); }
void MyNotebook::set_TP1v(wxString in) { show_live(Show::set_TP1v, in); }
void MyNotebook::set_OXv(wxString in) { show_live(Show::set_OXv, in); }
void MyNotebook::set_OYv(wxString in) { show_live(Show::set_OYv, in); }
void MyNotebook::set_ADSTv(wxString in) { show_live(Show::set_ADSTv, in); }
void MyNotebook::set_5Vv(wxString in) { show_live(Show::set_5Vv, in); }
void MyNotebook::set_GNDv(wxString in) { show_live(Show::set_GNDv, in); }
void MyNotebook::set_LFFf(wxString in) { show_live(Show::set_LFFf, in); }
void MyNotebook::set_RFFf(wxString in) { show_live(Show::set_RFFf, in); }
void MyNotebook::set_PALTf(wxString in) { show_live(Show::set_PALTf, in); }
void MyNotebook::set_IASf(wxString in) { show_live(Show::set_IASf, in); }
void MyNotebook::set_switch_d(wxString in) { show_live(Show::set_switch_d, in); }
void MyNotebook::set_gain_d(wxString in) { show_live(Show::set_gain_d, in); }

const wxStaticText* MyNotebook::live_row(::Show target) const
{
    const int index = live_reading_index(target);
    return index < 0 ? nullptr : this->*live_rows[index].label;
}

// The banner above the boxes: empty until a reading has come, then whether
// they are live. Old readings turn it amber and bold, to be seen across the
// room; its words say it to an operator who tells no colours apart.
void MyNotebook::build_live_sign()
{
    live_banner = new SignBanner(pane_3);
    live_sign_text = new wxStaticText(live_banner, wxID_ANY, wxEmptyString);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(live_sign_text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    live_banner->SetSizer(sizer);
    // As tall as a line of text from the start: the boxes below never move.
    live_sign_text->SetLabelText("Live readings");
    live_banner->SetMinSize(sizer->GetMinSize());
    live_sign_text->SetLabelText(wxEmptyString);
}

void MyNotebook::show_live_age(const LiveWatch::View& age)
{
    for (std::size_t i = 0; i < live_reading_count && i < age.old.size(); ++i) {
        if (row_greyed[i] == age.old[i])
            continue;
        row_greyed[i] = age.old[i];
        wxStaticText* row = this->*live_rows[i].label;
        // wxNullColour gives the row back the page's own colour.
        row->SetForegroundColour(age.old[i] ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT) : wxNullColour);
        row->Refresh();
    }
    if (live_sign_text->GetLabelText() != wxString(age.text))
        live_sign_text->SetLabelText(age.text);
    if (age.sign == sign_shown)
        return;
    sign_shown = age.sign;
    const bool warn = age.sign == LiveWatch::Sign::some_old || age.sign == LiveWatch::Sign::all_old;
    live_banner->SetBackgroundColour(warn ? wxColour(0xff, 0xd0, 0x40) : wxNullColour);
    live_sign_text->SetForegroundColour(warn ? *wxBLACK : wxNullColour);
    wxFont font = pane_3->GetFont();
    if (warn)
        font.MakeBold();
    live_sign_text->SetFont(font);
    live_banner->Refresh();
}

void MyNotebook::set_ver(wxString in)
{
    VER_label->SetLabelText(in.length() <= 80 ? in : in.Left(80) + "...");
    diag_ver->ChangeValue(in);
    fit_version_box();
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
