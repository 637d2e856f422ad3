// MyNotebook: construction and layout of the four pages.
#include "note_book.h"

#include <algorithm>
#include <iterator>
#include <vector>
#include <wx/fontenum.h>

#include "remcal.h"
#include "traffic_view.h"
#include "trend_page.h"

namespace {

// The form's faces where the desktop has them; otherwise the desktop's
// sans-serif face, and a monospaced one for the pages whose rows line up
// character by character.
wxFont page_font(const char* face, wxFontFamily fallback)
{
    if (wxFontEnumerator::IsValidFacename(face))
        return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
    return wxFont(10, fallback, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

}  // namespace

MyNotebook::MyNotebook(wxWindow* parent, int id, remcal* cal, const wxPoint& pos, const wxSize& size, long style)
    : wxNotebook(parent, id, pos, size, style), is_ready(false), da_parent(parent), da_cal(cal)
{
    nb_font = page_font("tahoma", wxFONTFAMILY_SWISS);
    SetFont(nb_font);
    fix_font = page_font("lucida console", wxFONTFAMILY_TELETYPE);

    pane_1 = new wxPanel(this, wxID_ANY);
    pane_2 = new wxPanel(this, wxID_ANY);
    pane_2->SetFont(fix_font);
    pane_3 = new wxPanel(this, wxID_ANY);
    pane_3->SetFont(fix_font);
    pane_4 = new wxPanel(this, wxID_ANY);
    pane_4->SetFont(fix_font);

    build_setup_page();
    build_list_page();
    build_diag_page();
    spy_area = new wxTextCtrl(pane_4, wxID_ANY, "\n", wxDefaultPosition, wxSize(700, 400),
                              wxTE_MULTILINE | wxTE_RICH);
    spy_traffic = std::make_unique<TrafficView>(spy_area);

    AddPage(pane_1, "setup");
    AddPage(pane_2, "list");
    AddPage(pane_3, "diag");
    AddPage(pane_4, "spy");

    do_layout();
    is_ready = true;
}

void MyNotebook::add_trend_page(const LiveStore& store, const LinkClock& clock)
{
    if (trend != nullptr)
        return;
    trend = new TrendPage(this, store, clock);
    AddPage(trend, "trend");
}

// The toolkit destroys the pages and everything on them, after the members:
// spy_traffic lets go of the raw-traffic control while it is still there.
// The fonts are held by value.
MyNotebook::~MyNotebook() = default;

wxChoice* MyNotebook::new_choice(const wxArrayString* entries)
{
    return new wxChoice(pane_1, wxID_ANY, wxDefaultPosition, wxDefaultSize, *entries);
}

// Static texts show their text as given: an '&' in "P&I Gain" or in a
// unit's line is a character, not a mnemonic.
wxStaticText* MyNotebook::new_text(wxWindow* page, const char* text)
{
    auto* label = new wxStaticText(page, wxID_ANY, wxEmptyString);
    label->SetLabelText(text);
    return label;
}

namespace {

// The fields of one box of the form, in the order of its rows.
std::vector<const SetupFieldInfo*> form_rows(FormBox box)
{
    return fields_in_order([box](const SetupFieldInfo& entry) { return entry.form.box == box; },
                           [](const SetupFieldInfo& entry) { return entry.form.row; });
}

}  // namespace

// Every field the form shows gets its control from the field table: a
// choice of its code table, or an empty text field. The rows of the unique
// box keep their labels, to be hidden with them by family.
void MyNotebook::build_setup_page()
{
    // Built row by row, the common box first and each unique row's label
    // before its control: the order of building is the order of Tab.
    const remcal& cal = *da_cal;
    for (FormBox box : {FormBox::common, FormBox::unique}) {
        for (const SetupFieldInfo* entry : form_rows(box)) {
            const std::size_t index = field_index(entry->field);
            if (box == FormBox::unique)
                field_labels[index] = new_text(pane_1, entry->form.caption);
            if (entry->value == FieldValue::code)
                field_controls[index] = new_choice(cal.*entry->choices);
            else
                field_controls[index] = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
        }
    }

    // The controls that code outside the form names.
    lorIn_choice = choice_of(SetupField::lorIn);
    lorOut_choice = choice_of(SetupField::lorOut);
    lorBaud_choice = choice_of(SetupField::lorBaud);
    SSEC_choice = choice_of(SetupField::SSEC);
    engines_choice = choice_of(SetupField::engines);
    OAT_choice = choice_of(SetupField::OAT);
    OAT_A_choice = choice_of(SetupField::OAT_A);
    OAT_B_choice = choice_of(SetupField::OAT_B);
    OAT_C_choice = choice_of(SetupField::OAT_C);
    SSM_choice = choice_of(SetupField::SSM);
    fuelUnit_choice = choice_of(SetupField::fuelUnit);
    fuelSys_choice = choice_of(SetupField::fuelSys);
    fuelDelay_choice = choice_of(SetupField::fuelDelay);
    altim_label = label_of(SetupField::altim);
    altim_choice = choice_of(SetupField::altim);
    ABC_label = label_of(SetupField::ABC);
    ABC_choice = choice_of(SetupField::ABC);
    baro_label = label_of(SetupField::baro);
    baro_choice = choice_of(SetupField::baro);
    fuelFull_label = label_of(SetupField::fuelFull);
    fuelFull_text = text_of(SetupField::fuelFull);
    fuelLow_label = label_of(SetupField::fuelLow);
    fuelLow_text = text_of(SetupField::fuelLow);
    fuelEndur_label = label_of(SetupField::endur);
    fuelEndur_choice = choice_of(SetupField::endur);
    fuelLKFac_label = label_of(SetupField::LKFac);
    fuelLKFac_text = text_of(SetupField::LKFac);
    fuelRKFac_label = label_of(SetupField::RKFac);
    fuelRKFac_text = text_of(SetupField::RKFac);
    fuelLOff_label = label_of(SetupField::LOff);
    fuelLOff_text = text_of(SetupField::LOff);
    fuelROff_label = label_of(SetupField::ROff);
    fuelROff_text = text_of(SetupField::ROff);
}

wxChoice* MyNotebook::choice_of(SetupField field) const
{
    return static_cast<wxChoice*>(field_controls[field_index(field)]);
}

wxTextCtrl* MyNotebook::text_of(SetupField field) const
{
    return static_cast<wxTextCtrl*>(field_controls[field_index(field)]);
}

// A static member, so that its entries may name the notebook's rows.
const MyNotebook::ListRow MyNotebook::list_rows[] = {
    {&MyNotebook::online_label, "?ONLINE"},   {&MyNotebook::master1_label, "?MASTER"},
    {&MyNotebook::master2_label, "?MASTER2"}, {&MyNotebook::master3_label, "?MASTER3"},
    {&MyNotebook::analog_label, "?ANALOG"},   {&MyNotebook::digital_label, "?DIGITAL"},
    {&MyNotebook::setup_label, "?SETUP="},    {&MyNotebook::setup2_label, "?SETUP2="},
    {&MyNotebook::setupD_label, "?SETUPD="},  {&MyNotebook::EESET_label, "?EESET="},
    {&MyNotebook::EESET2_label, "?EESET2="},  {&MyNotebook::EESETD_label, "?EESETD="},
    {&MyNotebook::WRITTEN_label, "?WRITTEN"}, {&MyNotebook::ERROR_label, "?NoErr"},
    {&MyNotebook::VER_label, "?VER"},         {&MyNotebook::FRQ_label, "?FRQ"},
};

void MyNotebook::build_list_page()
{
    for (const ListRow& row : list_rows)
        this->*row.member = new_text(pane_2, row.placeholder);
}

void MyNotebook::build_diag_page()
{
    PALT_label = new_text(pane_3, " PALT:  ----- Feet");
    DALT_label = new_text(pane_3, " DALT:  ----- Feet");
    BALT_label = new_text(pane_3, " BALT:  ----- Feet");
    BARO_label = new_text(pane_3, " BARO:  ----- In Hg");
    B_P_label = new_text(pane_3, " B-P :  ----- Feet");
    VSP_label = new_text(pane_3, "  VSP:  ----- FT/Min");
    IAS_label = new_text(pane_3, "  IAS:  ----- Knots");
    TAS_label = new_text(pane_3, "  TAS:  ----- Knots");
    MACH_label = new_text(pane_3, " MACH:  -----");
    OAT_label = new_text(pane_3, "  OAT:  ----- oC");
    TAT_label = new_text(pane_3, "  TAT:  ----- oC");
    MHdg_label = new_text(pane_3, " M.Hdg  ----- o");
    ADTmp_label = new_text(pane_3, "ADTmp:   ---- oC");
    Duty_label = new_text(pane_3, " Duty:    --- %");
    LFF_label = new_text(pane_3, "L. FF:  ----- gal/hr");
    RFF_label = new_text(pane_3, "R. FF:  ----- gal/hr");
    LKF_label = new_text(pane_3, "L. KF:  ----- ppg");
    RKF_label = new_text(pane_3, "R. KF:  ----- ppg");

    diag_ver = new wxTextCtrl(pane_3, wxID_ANY, "No Version Data Received Yet", wxDefaultPosition,
                              wxSize(190, 200), wxTE_MULTILINE | wxTE_READONLY);
    diag_ver->SetFont(fix_font);
    fit_version_box();

    OATv_label = new_text(pane_3, "(OAT) S1: ------ mv");
    TPCv_label = new_text(pane_3, "(TPC) S2: ------ mv");
    TP1v_label = new_text(pane_3, "(TP1) S3: ------ mv");
    OXv_label = new_text(pane_3, "(OX)  S4: ------ mv");
    OYv_label = new_text(pane_3, "(OY)  S5: ------ mv");
    ADSTv_label = new_text(pane_3, "(ADST)S6: ------ mv");
    V5v_label = new_text(pane_3, "(5V)  S7: ------ mv");
    GNDv_label = new_text(pane_3, "(GND) S8: ------ mv");
    LFFf_label = new_text(pane_3, " L. Flow: ------ Hz");
    RFFf_label = new_text(pane_3, " R. Flow: ------ Hz");
    PALTf_label = new_text(pane_3, "Altitude: ------ Hz");
    IASf_label = new_text(pane_3, "Airspeed: ------ Hz");
    switch_d_label = new_text(pane_3, "Switches: ----");
    gain_d_label = new_text(pane_3, "P&I Gain: --- ---");
    build_live_sign();
}

// 190 by 200 pixels hold 22 characters a line and 12 lines of the page's
// 10-point font; a larger desktop font gets as many of each, so that the
// version line wraps into the box whole.
void MyNotebook::fit_version_box()
{
    const wxSize glyph = diag_ver->GetTextExtent("0");
    const wxSize wanted(std::max(190, 22 * glyph.x + 10), std::max(200, 12 * glyph.y + 8));
    if (diag_ver->GetMinSize() == wanted)
        return;
    diag_ver->SetMinSize(wanted);
    if (is_ready)
        pane_3->Layout();
}

wxStaticText* MyNotebook::list_row(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= std::size(list_rows))
        return nullptr;
    return this->*list_rows[row].member;
}

void MyNotebook::AddSetupPair(wxSizer* da_sizer, const char* da_label, wxWindow* da_control)
{
    AddUnSetupPair(da_sizer, new_text(pane_1, da_label), da_control);
}

// Label and control each fill their cell with 3 pixels left and right, so a
// label is as tall as the control beside it and reads from its top left.
void MyNotebook::AddUnSetupPair(wxSizer* da_sizer, wxWindow* da_label, wxWindow* da_control)
{
    // The control goes by its caption, for anything that reads the form
    // from outside (the window snapshot, assistive tools).
    da_control->SetName(da_label->GetLabel());
    da_sizer->Add(da_label, 0, wxLEFT | wxRIGHT | wxEXPAND, 3);
    da_sizer->Add(da_control, 0, wxLEFT | wxRIGHT | wxEXPAND, 3);
}

// The two grids of the "setup" page, each with its fields in the order of
// their rows.
void MyNotebook::build_field_rows()
{
    const std::vector<const SetupFieldInfo*> common = form_rows(FormBox::common);
    const std::vector<const SetupFieldInfo*> unique = form_rows(FormBox::unique);

    sizer_setup_cgrid = new wxFlexGridSizer(static_cast<int>(common.size()), 2, 2, 2);
    sizer_setup_ucgrid = new wxFlexGridSizer(static_cast<int>(unique.size()), 2, 2, 2);
    for (const SetupFieldInfo* entry : common)
        AddSetupPair(sizer_setup_cgrid, entry->form.caption, field_control(entry->field));
    for (const SetupFieldInfo* entry : unique)
        AddUnSetupPair(sizer_setup_ucgrid, label_of(entry->field), field_control(entry->field));
}

void MyNotebook::do_layout()
{
    // "setup": the common box keeps its width, the unique box takes the rest.
    setup_sizer = new wxBoxSizer(wxHORIZONTAL);
    common_box = new wxStaticBox(pane_1, wxID_ANY, "COMMON CONFIG");
    uncommon_box = new wxStaticBox(pane_1, wxID_ANY, "VENTRIX Unique Config");
    sizer_setup_common = new wxStaticBoxSizer(common_box, wxVERTICAL);
    sizer_setup_uncommon = new wxStaticBoxSizer(uncommon_box, wxVERTICAL);
    build_field_rows();
    sizer_setup_common->Add(sizer_setup_cgrid, 0, 0, 0);
    sizer_setup_uncommon->Add(sizer_setup_ucgrid, 0, 0, 0);
    setup_sizer->Add(sizer_setup_common, 0, wxALL | wxEXPAND, 5);
    setup_sizer->Add(sizer_setup_uncommon, 1, wxALL | wxEXPAND, 5);

    // "list": the online row first, then the fifteen reply and command rows.
    stat_sizer = new wxBoxSizer(wxVERTICAL);
    for (const ListRow& row : list_rows)
        stat_sizer->Add(this->*row.member, 0, 0, 0);

    // "diag": readings, version, raw inputs.
    diag_sizer = new wxBoxSizer(wxHORIZONTAL);
    airdiag_box = new wxStaticBox(pane_3, wxID_ANY, "AIR/FUEL DATA");
    ver_box = new wxStaticBox(pane_3, wxID_ANY, "VERSION");
    input_box = new wxStaticBox(pane_3, wxID_ANY, "INPUTS");
    sizer_diag_left = new wxStaticBoxSizer(airdiag_box, wxVERTICAL);
    sizer_diag_center = new wxStaticBoxSizer(ver_box, wxVERTICAL);
    sizer_diag_right = new wxStaticBoxSizer(input_box, wxVERTICAL);
    const int text_border = wxLEFT | wxTOP | wxRIGHT;
    for (wxWindow* row : {PALT_label, DALT_label, BALT_label, BARO_label, B_P_label, VSP_label, IAS_label,
                          TAS_label, MACH_label, OAT_label, TAT_label, MHdg_label, ADTmp_label, Duty_label})
        sizer_diag_left->Add(row, 0, text_border, 3);
    sizer_diag_left->AddSpacer(25);
    for (wxWindow* row : {LFF_label, RFF_label, LKF_label, RKF_label})
        sizer_diag_left->Add(row, 0, text_border, 3);
    // The box takes the column's height: a version line wrapped at a large
    // font has room for all its lines.
    sizer_diag_center->Add(diag_ver, 1, text_border | wxEXPAND, 3);
    sizer_diag_center->AddSpacer(150);
    for (wxWindow* row : {OATv_label, TPCv_label, TP1v_label, OXv_label, OYv_label, ADSTv_label, V5v_label,
                          GNDv_label})
        sizer_diag_right->Add(row, 0, text_border, 3);
    sizer_diag_right->AddSpacer(13);
    for (wxWindow* row : {LFFf_label, RFFf_label, PALTf_label, IASf_label, switch_d_label, gain_d_label})
        sizer_diag_right->Add(row, 0, text_border, 3);
    diag_sizer->Add(sizer_diag_left, 1, wxALL | wxEXPAND, 5);
    diag_sizer->Add(sizer_diag_center, 0, wxALL | wxEXPAND, 5);
    diag_sizer->Add(sizer_diag_right, 1, wxALL | wxEXPAND, 5);
    // Whether the readings are live stands above them, across the page.
    diag_page_sizer = new wxBoxSizer(wxVERTICAL);
    diag_page_sizer->Add(live_banner, 0, wxLEFT | wxTOP | wxRIGHT | wxEXPAND, 5);
    diag_page_sizer->Add(diag_sizer, 1, wxEXPAND, 0);

    // "spy": the traffic takes the whole page.
    spy_sizer = new wxBoxSizer(wxVERTICAL);
    spy_sizer->Add(spy_area, 1, wxALL | wxEXPAND, 10);

    const std::pair<wxPanel*, wxSizer*> pages[] = {
        {pane_1, setup_sizer}, {pane_2, stat_sizer}, {pane_3, diag_page_sizer}, {pane_4, spy_sizer}};
    for (const auto& [page, sizer] : pages) {
        page->SetAutoLayout(true);
        page->SetSizer(sizer);
        sizer->SetSizeHints(page);
    }
    Layout();
}
