// MyNotebook: construction and layout of the four pages.
#include "note_book.h"

#include <wx/fontenum.h>

#include "remcal.h"

namespace {

// The form's faces where the desktop has them; otherwise the desktop's
// sans-serif face, and a monospaced one for the pages whose rows line up
// character by character.
wxFont page_font(const char* face, wxFontFamily fallback)
{
    // Without this check a missing "lucida console" would be asked for in the SWISS family, and
    // the substitute need not be monospaced.
    if (wxFontEnumerator::IsValidFacename(face))
        return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
    return wxFont(10, fallback, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

}  // namespace

// The steps depend on each other: the panels come first as parents, then the controls on them,
// then the sizers that arrange those controls. is_ready turns true only when all of it stands. The
// choice lists are read from cal here and again in fit_to_unit, so cal must have its tables filled
// by now and outlive the notebook.
MyNotebook::MyNotebook(wxWindow* parent, int id, remcal* cal, const wxPoint& pos, const wxSize& size, long style)
    : wxNotebook(parent, id, pos, size, style), is_ready(false), da_parent(parent), da_cal(cal)
{
    nb_font = page_font("tahoma", wxFONTFAMILY_SWISS);
    // Set before the panels are made, because a child takes over its parent's font; pane_1 gets no
    // font of its own and relies on this.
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
    // The size given here is also the control's minimum: with the 10-pixel border do_layout puts
    // around it, the page asks for at least 720 by 420.
    spy_area = new wxTextCtrl(pane_4, wxID_ANY, "\n", wxDefaultPosition, wxSize(700, 400),
                              wxTE_MULTILINE | wxTE_RICH);

    // The order of these calls fixes the page indexes, 0 for "setup" to 3 for "spy".
    AddPage(pane_1, "setup");
    AddPage(pane_2, "list");
    AddPage(pane_3, "diag");
    AddPage(pane_4, "spy");

    do_layout();
    is_ready = true;
}

// The toolkit destroys the pages and everything on them; the fonts are held
// by value.
MyNotebook::~MyNotebook() = default;

wxChoice* MyNotebook::new_choice(const wxArrayString* entries)
{
    // The control copies the entries. So three choices can share one table, and fit_to_unit can
    // delete entries from a control and later append them again from the untouched table.
    return new wxChoice(pane_1, wxID_ANY, wxDefaultPosition, wxDefaultSize, *entries);
}

// Static texts show their text as given: an '&' in "P&I Gain" or in a
// unit's line is a character, not a mnemonic.
wxStaticText* MyNotebook::new_text(wxWindow* page, const char* text)
{
    // Made empty first, because the constructor would read an '&' in its label as a mnemonic mark;
    // SetLabelText escapes it.
    auto* label = new wxStaticText(page, wxID_ANY, wxEmptyString);
    label->SetLabelText(text);
    return label;
}

// Creation order is also the order in which Tab walks the controls. The thirteen common choices
// get their captions only in do_layout.
void MyNotebook::build_setup_page()
{
    const remcal& cal = *da_cal;
    lorIn_choice = new_choice(cal.lorInTypes);
    lorOut_choice = new_choice(cal.lorOutTypes);
    lorBaud_choice = new_choice(cal.lorBaudTypes);
    SSEC_choice = new_choice(cal.SSECTypes);
    engines_choice = new_choice(cal.engineTypes);
    OAT_choice = new_choice(cal.OATTypes);
    OAT_A_choice = new_choice(cal.OATCal);
    OAT_B_choice = new_choice(cal.OATCal);
    OAT_C_choice = new_choice(cal.OATCal);
    SSM_choice = new_choice(cal.SSMTypes);
    fuelUnit_choice = new_choice(cal.fuelUnitTypes);
    fuelSys_choice = new_choice(cal.fuelSysTypes);
    fuelDelay_choice = new_choice(cal.fuelDelayTypes);

    // From here on the captions are kept as members: show_unique_rows hides a caption together
    // with its control, and find_unsendable_number names a field by its caption.
    altim_label = new_text(pane_1, "Altimeter Type");
    altim_choice = new_choice(cal.altimTypes);
    ABC_label = new_text(pane_1, "K-Factor Table");
    ABC_choice = new_choice(cal.ABCTypes);
    baro_label = new_text(pane_1, "Baro Units");
    baro_choice = new_choice(cal.baroPref);
    fuelFull_label = new_text(pane_1, "Full Fuel");
    // The six text fields start empty, and find_unsendable_number reports an empty field as
    // unreadable, so each needs a number before that check passes.
    fuelFull_text = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
    fuelLow_label = new_text(pane_1, "Low Fuel Warn Level");
    fuelLow_text = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
    fuelEndur_label = new_text(pane_1, "Endurance Warning @");
    fuelEndur_choice = new_choice(cal.fuelEndTypes);
    fuelLKFac_label = new_text(pane_1, "Left K-Factor (PPG)");
    fuelLKFac_text = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
    fuelRKFac_label = new_text(pane_1, "Right K-Factor (PPG)");
    fuelRKFac_text = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
    fuelLOff_label = new_text(pane_1, "Left Offset (Hz)");
    fuelLOff_text = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
    fuelROff_label = new_text(pane_1, "Right Offset (Hz)");
    fuelROff_text = new wxTextCtrl(pane_1, wxID_ANY, wxEmptyString);
}

void MyNotebook::build_list_page()
{
    // These texts stand until a row is first set. A setter such as set_setup replaces the whole
    // text, name included, so its caller has to pass the name along with the value.
    online_label = new_text(pane_2, "?ONLINE");
    VER_label = new_text(pane_2, "?VER");
    master1_label = new_text(pane_2, "?MASTER");
    master2_label = new_text(pane_2, "?MASTER2");
    master3_label = new_text(pane_2, "?MASTER3");
    analog_label = new_text(pane_2, "?ANALOG");
    digital_label = new_text(pane_2, "?DIGITAL");
    setup_label = new_text(pane_2, "?SETUP=");
    setup2_label = new_text(pane_2, "?SETUP2=");
    setupD_label = new_text(pane_2, "?SETUPD=");
    EESET_label = new_text(pane_2, "?EESET=");
    EESET2_label = new_text(pane_2, "?EESET2=");
    EESETD_label = new_text(pane_2, "?EESETD=");
    WRITTEN_label = new_text(pane_2, "?WRITTEN");
    ERROR_label = new_text(pane_2, "?NoErr");
    FRQ_label = new_text(pane_2, "?FRQ");
}

void MyNotebook::build_diag_page()
{
    // The spaces inside these texts line the columns up only in a monospaced font, which pane_3
    // was given before this runs.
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
}

// Maps a row number to its label in the order shown on the page, which differs from the order of
// creation: 0 is the online row, 14 is VER_label although it is built second, and 16 or -1 gives
// nullptr. The table is filled from the members at each call, so build_list_page must have run.
wxStaticText* MyNotebook::list_row(int row) const
{
    wxStaticText* const rows[] = {
        online_label, master1_label, master2_label, master3_label, analog_label, digital_label,
        setup_label, setup2_label, setupD_label, EESET_label, EESET2_label, EESETD_label,
        WRITTEN_label, ERROR_label, VER_label, FRQ_label};
    return row >= 0 && row < 16 ? rows[row] : nullptr;
}

// The caption made here is not kept in a member, so this suits rows that stay visible; a row to be
// hidden later needs AddUnSetupPair with a caption the caller holds.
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
    // The grids have two columns and fill from left to right, so caption and control must be added
    // in this order and always together; a single item would shift every pair after it by one
    // cell.
    da_sizer->Add(da_label, 0, wxLEFT | wxRIGHT | wxEXPAND, 3);
    da_sizer->Add(da_control, 0, wxLEFT | wxRIGHT | wxEXPAND, 3);
}

// Runs once, after all three build steps, since the sizers take the controls' pointers as they are
// now. Each inner sizer belongs to the one it is added to, and each page's outermost sizer to its
// page, so nothing here needs deleting.
void MyNotebook::do_layout()
{
    // "setup": the common box keeps its width, the unique box takes the rest.
    setup_sizer = new wxBoxSizer(wxHORIZONTAL);
    common_box = new wxStaticBox(pane_1, wxID_ANY, "COMMON CONFIG");
    // Only the starting title: set_unit_type changes it to suit the family identified.
    uncommon_box = new wxStaticBox(pane_1, wxID_ANY, "VENTRIX Unique Config");
    sizer_setup_common = new wxStaticBoxSizer(common_box, wxVERTICAL);
    sizer_setup_uncommon = new wxStaticBoxSizer(uncommon_box, wxVERTICAL);
    // Thirteen rows of two columns hold exactly the thirteen pairs added below, and the next
    // grid's ten rows its ten pairs. Another pair needs the row count raised with it, or the grid
    // has more items than cells.
    sizer_setup_cgrid = new wxFlexGridSizer(13, 2, 2, 2);
    sizer_setup_ucgrid = new wxFlexGridSizer(10, 2, 2, 2);
    AddSetupPair(sizer_setup_cgrid, "Nav Input type", lorIn_choice);
    AddSetupPair(sizer_setup_cgrid, "Nav Output Type", lorOut_choice);
    AddSetupPair(sizer_setup_cgrid, "Nav Baud rate", lorBaud_choice);
    AddSetupPair(sizer_setup_cgrid, "SSEC Airframe", SSEC_choice);
    AddSetupPair(sizer_setup_cgrid, "Engines", engines_choice);
    AddSetupPair(sizer_setup_cgrid, "OAT Probe Type", OAT_choice);
    // The leading spaces indent the three codes under the probe type. fit_to_unit empties and
    // greys these choices when the unit offers no such calibration.
    AddSetupPair(sizer_setup_cgrid, "  Tavmor code A", OAT_A_choice);
    AddSetupPair(sizer_setup_cgrid, "  Tavmor code B", OAT_B_choice);
    AddSetupPair(sizer_setup_cgrid, "  Tavmor code C", OAT_C_choice);
    AddSetupPair(sizer_setup_cgrid, "SSM Type", SSM_choice);
    AddSetupPair(sizer_setup_cgrid, "Fuel Units", fuelUnit_choice);
    AddSetupPair(sizer_setup_cgrid, "Fuel Sys Type", fuelSys_choice);
    AddSetupPair(sizer_setup_cgrid, "Fuel Flow Delay", fuelDelay_choice);
    // Both families' rows go into the one grid. A grid row whose caption and control are both
    // hidden takes up no height, so show_unique_rows leaves no gaps between the rows that remain.
    AddUnSetupPair(sizer_setup_ucgrid, altim_label, altim_choice);
    AddUnSetupPair(sizer_setup_ucgrid, ABC_label, ABC_choice);
    AddUnSetupPair(sizer_setup_ucgrid, baro_label, baro_choice);
    AddUnSetupPair(sizer_setup_ucgrid, fuelFull_label, fuelFull_text);
    AddUnSetupPair(sizer_setup_ucgrid, fuelLow_label, fuelLow_text);
    AddUnSetupPair(sizer_setup_ucgrid, fuelEndur_label, fuelEndur_choice);
    AddUnSetupPair(sizer_setup_ucgrid, fuelLKFac_label, fuelLKFac_text);
    AddUnSetupPair(sizer_setup_ucgrid, fuelRKFac_label, fuelRKFac_text);
    AddUnSetupPair(sizer_setup_ucgrid, fuelLOff_label, fuelLOff_text);
    AddUnSetupPair(sizer_setup_ucgrid, fuelROff_label, fuelROff_text);
    sizer_setup_common->Add(sizer_setup_cgrid, 0, 0, 0);
    sizer_setup_uncommon->Add(sizer_setup_ucgrid, 0, 0, 0);
    setup_sizer->Add(sizer_setup_common, 0, wxALL | wxEXPAND, 5);
    setup_sizer->Add(sizer_setup_uncommon, 1, wxALL | wxEXPAND, 5);

    // "list": the online row first, then the fifteen reply and command rows.
    stat_sizer = new wxBoxSizer(wxVERTICAL);
    // The bound must match the table in list_row: one step further would add a null pointer to the
    // sizer.
    for (int row = 0; row < 16; ++row)
        stat_sizer->Add(list_row(row), 0, 0, 0);

    // "diag": readings, version, raw inputs.
    diag_sizer = new wxBoxSizer(wxHORIZONTAL);
    airdiag_box = new wxStaticBox(pane_3, wxID_ANY, "AIR/FUEL DATA");
    ver_box = new wxStaticBox(pane_3, wxID_ANY, "VERSION");
    input_box = new wxStaticBox(pane_3, wxID_ANY, "INPUTS");
    sizer_diag_left = new wxStaticBoxSizer(airdiag_box, wxVERTICAL);
    sizer_diag_center = new wxStaticBoxSizer(ver_box, wxVERTICAL);
    sizer_diag_right = new wxStaticBoxSizer(input_box, wxVERTICAL);
    // With no bottom border, neighbouring rows stand 3 pixels apart; a border on all sides would
    // make it 6.
    const int text_border = wxLEFT | wxTOP | wxRIGHT;
    for (wxWindow* row : {PALT_label, DALT_label, BALT_label, BARO_label, B_P_label, VSP_label, IAS_label,
                          TAS_label, MACH_label, OAT_label, TAT_label, MHdg_label, ADTmp_label, Duty_label})
        sizer_diag_left->Add(row, 0, text_border, 3);
    // Sets the four fuel rows apart from the air data above them.
    sizer_diag_left->AddSpacer(25);
    for (wxWindow* row : {LFF_label, RFF_label, LKF_label, RKF_label})
        sizer_diag_left->Add(row, 0, text_border, 3);
    sizer_diag_center->Add(diag_ver, 0, text_border, 3);
    sizer_diag_center->AddSpacer(150);
    for (wxWindow* row : {OATv_label, TPCv_label, TP1v_label, OXv_label, OYv_label, ADSTv_label, V5v_label,
                          GNDv_label})
        sizer_diag_right->Add(row, 0, text_border, 3);
    sizer_diag_right->AddSpacer(13);
    for (wxWindow* row : {LFFf_label, RFFf_label, PALTf_label, IASf_label, switch_d_label, gain_d_label})
        sizer_diag_right->Add(row, 0, text_border, 3);
    // The outer columns have equal proportions and share the width that the version column, with
    // proportion 0, leaves over.
    diag_sizer->Add(sizer_diag_left, 1, wxALL | wxEXPAND, 5);
    diag_sizer->Add(sizer_diag_center, 0, wxALL | wxEXPAND, 5);
    diag_sizer->Add(sizer_diag_right, 1, wxALL | wxEXPAND, 5);

    // "spy": the traffic takes the whole page.
    spy_sizer = new wxBoxSizer(wxVERTICAL);
    spy_sizer->Add(spy_area, 1, wxALL | wxEXPAND, 10);

    // Each panel is paired with its outermost sizer so that all four get the same treatment; a new
    // page needs an entry here, or its controls stay unarranged.
    const std::pair<wxPanel*, wxSizer*> pages[] = {
        {pane_1, setup_sizer}, {pane_2, stat_sizer}, {pane_3, diag_sizer}, {pane_4, spy_sizer}};
    for (const auto& [page, sizer] : pages) {
        page->SetAutoLayout(true);
        page->SetSizer(sizer);
        // Takes the page's minimum size from the items in the sizer at this moment, so it has to
        // follow every Add. Both families' rows are still visible here, so the setup page keeps
        // room for all ten unique rows, whichever are hidden later.
        sizer->SetSizeHints(page);
    }
    Layout();
}
