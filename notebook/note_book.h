// MyNotebook: the main window's only child, four pages that carry everything
// the operator sees of a unit: the setup form ("setup"), the last line of
// each reply and command kind ("list"), the live readings with the version
// text ("diag"), and the raw serial traffic ("spy").
//
// Every operation runs on the GUI thread. The serial link's changes reach it
// through the main window, which applies them in the order they were made.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <wx/choice.h>
#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "form_numbers.h"
#include "link_display.h"
#include "live_watch.h"
#include "setup_check.h"
#include "setup_fields.h"

class LinkClock;
class LiveStore;
class remcal;
class TrafficView;
class TrendPage;

class MyNotebook : public wxNotebook {
public:
    MyNotebook(wxWindow* parent, int id, remcal* cal, const wxPoint& pos, const wxSize& size, long style);
    ~MyNotebook() override;

    // The connect sequence adapts these to the unit directly.
    wxChoice* SSEC_choice;
    wxChoice* engines_choice;
    wxChoice* OAT_A_choice;
    wxChoice* OAT_B_choice;
    wxChoice* OAT_C_choice;

    // The fifth page, "trend", after "spy": the readings recorded in
    // `store`, timed by `clock`; both outlive the notebook.
    void add_trend_page(const LiveStore& store, const LinkClock& clock);
    // Null until added.
    TrendPage* trend_page() const { return trend; }

    // Retitles the unique box and shows only the rows of the family.
    void set_unit_type(bool is_mavrodek);
    // Offers in the choices only what the unit identified has (the bits of
    // a FormOffer): the last five airframes, "No fuel", the calibration
    // codes. Entries are taken off the end or put back there, so every
    // entry keeps its code; a selection whose entry went shows nothing.
    void fit_to_unit(int offer);

    // Any setup field by the field table: a choice's entry (-1: none shown)
    // or a text field's text, as a setup_field display change carries them.
    void set_field(const DisplayChange& change);
    // What the form holds for every field, as the write commands take it:
    // a choice's entry (-1: none), a text field read as its setter's getter
    // reads it (the fuel levels in tenths), -1 when it is empty.
    FieldValues form_values() const;
    // The field is on the form and shows no value: a choice without a
    // selection, a text field empty or blank.
    bool holds_no_value(SetupField field) const;
    // The control of a field that is on the form.
    wxWindow* field_control(SetupField field) const { return field_controls[field_index(field)]; }

    // Setup form choices: the entry of unit code `in`; -1 when none shows.
    // These per-field setters and getters are the notebook's interface for
    // tests: the program fills the form through set_field
    // (the field table names each control) and reads it through
    // form_values, so a change to how a field shows or reads goes there.
    void set_lorIn(int in);     int get_lorIn() const;
    void set_lorOut(int in);    int get_lorOut() const;
    void set_lorBaud(int in);   int get_lorBaud() const;
    void set_SSEC(int in);      int get_SSEC() const;
    void set_engines(int in);   int get_engines() const;
    void set_fuelUnit(int in);  int get_fuelUnit() const;
    void set_fuelSys(int in);   int get_fuelSys() const;
    void set_altim(int in);     int get_altim() const;
    void set_OAT(int in);       int get_OAT() const;
    void set_ABC(int in);       int get_ABC() const;
    void set_fuelDelay(int in); int get_fuelDelay() const;
    void set_SSM(int in);       int get_SSM() const;
    void set_OAT_A(int in);     int get_OAT_A() const;
    void set_OAT_B(int in);     int get_OAT_B() const;
    void set_OAT_C(int in);     int get_OAT_C() const;
    void set_endur(int in);     int get_endur() const;
    void set_baro(int in);      int get_baro() const;

    // Setup form text fields, read the way the C library reads numbers.
    void set_LKFac(wxString in);    int get_LKFac() const;
    void set_RKFac(wxString in);    int get_RKFac() const;
    void set_LOff(wxString in);     int get_LOff() const;
    void set_ROff(wxString in);     int get_ROff() const;
    void set_fuelFull(wxString in); double get_fuelFull() const;
    void set_fuelLow(wxString in);  double get_fuelLow() const;
    // What the unit on the line reported for each text field, by SetupField.
    using ReportedNumbers = std::array<ReportedNumber, setup_field_count>;
    // Why the first of the six text fields above, in the form's order, that
    // the unit's "~EESETD=" block cannot carry as typed, cannot (see
    // number_refusal), naming its field; none when every one can.
    SetupRefusal unsendable_number(const ReportedNumbers& reported) const;

    // "list" page rows: the line as given.
    void set_online(wxString in);
    void set_master1(wxString in);
    void set_master2(wxString in);
    void set_master3(wxString in);
    void set_analog(wxString in);
    void set_digital(wxString in);
    void set_setup(wxString in);
    void set_setup2(wxString in);
    void set_setupD(wxString in);
    void set_written(wxString in);
    void set_error(wxString in);
    void set_freq(wxString in);
    void set_eeset(wxString in);
    void set_eeset2(wxString in);
    void set_eesetD(wxString in);

    // "diag" page, "AIR/FUEL DATA": caption + the formatted reading.
    void set_PALT(wxString in);
    void set_IAS(wxString in);
    void set_ADT(wxString in);
    void set_duty(wxString in);
    void set_DALT(wxString in);
    void set_VSP(wxString in);
    void set_TAS(wxString in);
    void set_MACH(wxString in);
    void set_OAT(wxString in);
    void set_TAT(wxString in);
    void set_LFF(wxString in);
    void set_RFF(wxString in);
    void set_LKF(wxString in);
    void set_RKF(wxString in);
    void set_HDG(wxString in);
    void set_BALT(wxString in);
    void set_BnP(wxString in);
    void set_BARO(wxString in);

    // "diag" page, "INPUTS": caption + the number + its unit.
    void set_OATv(wxString in);
    void set_TPCv(wxString in);
    void set_TP1v(wxString in);
    void set_OXv(wxString in);
    void set_OYv(wxString in);
    void set_ADSTv(wxString in);
    void set_5Vv(wxString in);
    void set_GNDv(wxString in);
    void set_LFFf(wxString in);
    void set_RFFf(wxString in);
    void set_PALTf(wxString in);
    void set_IASf(wxString in);
    void set_switch_d(wxString in);
    void set_gain_d(wxString in);

    // How old the live readings are: each old reading (by its place among
    // the live readings) greyed, and the sign's words above the boxes.
    void show_live_age(const LiveWatch::View& age);
    // The row of a live reading (first_live_reading on).
    const wxStaticText* live_row(::Show target) const;
    const wxStaticText* live_sign() const { return live_sign_text; }
    // Every live reading has its row, in the order of Show.
    static bool every_live_row_in_place();

    // The version reply: the "list" row (cut at 80 characters) and the
    // "VERSION" box (whole).
    void set_ver(wxString in);

    // One line of raw traffic, kept to the last 24576 characters whenever
    // the page passes 32768. The line shows as the traffic log writes it
    // (printable_traffic): a command without its CR LF, every byte outside
    // ' ' to '~' escaped. While the operator holds a selection on the page
    // or has scrolled back, the line goes on without moving either.
    void spy_append(wxString in);
    // The lines appended one after the other, in one change of the page.
    void spy_append_lines(const std::vector<wxString>& lines);

    // What the raw-traffic page holds and its bounds.
    wxString spy_text() const { return spy_area->GetValue(); }
    static const long spy_limit = 32768;
    static const long spy_keep = 24576;

    // The raw-traffic page's control, for the tests that select and scroll
    // in it as the operator does.
    wxTextCtrl* spy_view() const { return spy_area; }

    // Read-only views for tests and the report of what the operator sees.
    const wxStaticBox* unique_box() const { return uncommon_box; }
    wxStaticText* list_row(int row) const;  // 0 is online_label, then the reply and command rows
    const wxTextCtrl* version_box() const { return diag_ver; }
    const wxTextCtrl* fuel_low_field() const { return fuelLow_text; }

private:
    void do_layout();
    void AddSetupPair(wxSizer* da_sizer, const char* da_label, wxWindow* da_control);
    void AddUnSetupPair(wxSizer* da_sizer, wxWindow* da_label, wxWindow* da_control);
    void build_setup_page();
    void build_list_page();
    void build_diag_page();
    wxChoice* new_choice(const wxArrayString* entries);
    wxStaticText* new_text(wxWindow* page, const char* text);
    void build_field_rows();
    void show_family(UnitFamily family);

    // The "list" page's rows, top to bottom, with the text each shows until
    // its first line comes.
    struct ListRow {
        wxStaticText* MyNotebook::*member;
        const char* placeholder;
    };
    static const ListRow list_rows[];
    // A live reading's row on the "diag" page; one entry per live reading,
    // in the order of Show.
    struct LiveRow {
        ::Show target;
        wxStaticText* MyNotebook::*label;
    };
    static const LiveRow live_rows[];
    void show_live(::Show target, const wxString& text);
    void build_live_sign();
    void fit_version_box();
    wxChoice* choice_of(SetupField field) const;
    wxTextCtrl* text_of(SetupField field) const;
    wxStaticText* label_of(SetupField field) const { return field_labels[field_index(field)]; }

    // The setup form's rows, made from the field table.
    wxWindow* field_controls[setup_field_count] = {};
    wxStaticText* field_labels[setup_field_count] = {};

    bool is_ready;
    wxWindow* da_parent;
    wxPanel* pane_1;
    wxBoxSizer* setup_sizer;
    wxStaticBox* common_box;
    wxStaticBox* uncommon_box;
    wxFlexGridSizer* sizer_setup_cgrid;
    wxFlexGridSizer* sizer_setup_ucgrid;
    wxStaticBoxSizer* sizer_setup_common;
    wxStaticBoxSizer* sizer_setup_uncommon;
    wxPanel* pane_2;
    wxBoxSizer* stat_sizer;
    wxPanel* pane_3;
    wxBoxSizer* diag_sizer;
    wxStaticBox* airdiag_box;
    wxStaticBox* ver_box;
    wxStaticBox* input_box;
    wxSizer* sizer_diag_left;
    wxSizer* sizer_diag_center;
    wxSizer* sizer_diag_right;
    wxPanel* pane_4;
    wxBoxSizer* spy_sizer;
    remcal* da_cal;
    wxFont nb_font;
    wxFont fix_font;

    wxStaticText* online_label;
    wxStaticText* VER_label;
    wxStaticText* master1_label;
    wxStaticText* master2_label;
    wxStaticText* master3_label;
    wxStaticText* analog_label;
    wxStaticText* digital_label;
    wxStaticText* setup_label;
    wxStaticText* setup2_label;
    wxStaticText* setupD_label;
    wxStaticText* EESET_label;
    wxStaticText* EESETD_label;
    wxStaticText* EESET2_label;
    wxStaticText* FRQ_label;
    wxStaticText* WRITTEN_label;
    wxStaticText* ERROR_label;

    wxChoice* lorIn_choice;
    wxChoice* lorOut_choice;
    wxChoice* lorBaud_choice;
    wxChoice* OAT_choice;
    wxChoice* fuelUnit_choice;
    wxChoice* fuelDelay_choice;
    wxChoice* SSM_choice;
    wxChoice* altim_choice;
    wxChoice* ABC_choice;
    wxChoice* fuelSys_choice;
    wxStaticText* altim_label;
    wxStaticText* ABC_label;
    wxChoice* baro_choice;
    wxChoice* fuelEndur_choice;
    wxStaticText* baro_label;
    wxStaticText* fuelEndur_label;
    wxTextCtrl* fuelFull_text;
    wxTextCtrl* fuelLow_text;
    wxStaticText* fuelFull_label;
    wxStaticText* fuelLow_label;
    wxTextCtrl* fuelLKFac_text;
    wxTextCtrl* fuelRKFac_text;
    wxStaticText* fuelLKFac_label;
    wxStaticText* fuelRKFac_label;
    wxTextCtrl* fuelLOff_text;
    wxTextCtrl* fuelROff_text;
    wxStaticText* fuelLOff_label;
    wxStaticText* fuelROff_label;

    wxStaticText* PALT_label;
    wxStaticText* DALT_label;
    wxStaticText* BALT_label;
    wxStaticText* BARO_label;
    wxStaticText* B_P_label;
    wxStaticText* VSP_label;
    wxStaticText* IAS_label;
    wxStaticText* TAS_label;
    wxStaticText* MACH_label;
    wxStaticText* OAT_label;
    wxStaticText* TAT_label;
    wxStaticText* MHdg_label;
    wxStaticText* ADTmp_label;
    wxStaticText* Duty_label;
    wxStaticText* LFF_label;
    wxStaticText* RFF_label;
    wxStaticText* LKF_label;
    wxStaticText* RKF_label;
    wxTextCtrl* diag_ver;
    wxStaticText* OATv_label;
    wxStaticText* TPCv_label;
    wxStaticText* TP1v_label;
    wxStaticText* OXv_label;
    wxStaticText* OYv_label;
    wxStaticText* ADSTv_label;
    wxStaticText* V5v_label;
    wxStaticText* GNDv_label;
    wxStaticText* LFFf_label;
    wxStaticText* RFFf_label;
    wxStaticText* PALTf_label;
    wxStaticText* IASf_label;
    wxStaticText* switch_d_label;
    wxStaticText* gain_d_label;
    wxTextCtrl* spy_area;
    // Appends to spy_area without taking the operator's selection or the
    // place scrolled back to.
    std::unique_ptr<TrafficView> spy_traffic;
    TrendPage* trend = nullptr;

    // Above the "diag" page's boxes: whether its readings are live.
    wxPanel* live_banner;
    wxStaticText* live_sign_text;
    wxBoxSizer* diag_page_sizer;
    LiveWatch::Sign sign_shown = LiveWatch::Sign::none;
    std::vector<bool> row_greyed = std::vector<bool>(live_reading_count, false);
};
