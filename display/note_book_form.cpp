// MyNotebook: the setup form's values, the family's rows, and the "list"
// page rows.
#include "note_book.h"

#include <algorithm>

#include "form_numbers.h"
#include "link_display.h"
#include "remcal.h"

namespace {

// An index outside the list leaves the choice showing nothing.
void select_entry(wxChoice* choice, int in)
{
    if (in < 0 || static_cast<unsigned>(in) >= choice->GetCount())
        choice->SetSelection(wxNOT_FOUND);
    else
        choice->SetSelection(in);
}

int selected_entry(const wxChoice* choice)
{
    return choice->GetSelection();  // wxNOT_FOUND is -1
}

// The first `count` entries of `table`, taken off or put back at the end.
void keep_entries(wxChoice* choice, const wxArrayString& table, std::size_t count)
{
    count = std::min(count, table.GetCount());
    const int selected = choice->GetSelection();
    while (choice->GetCount() > count)
        choice->Delete(choice->GetCount() - 1);
    while (choice->GetCount() < count)
        choice->Append(table[choice->GetCount()]);
    if (selected != wxNOT_FOUND && static_cast<std::size_t>(selected) >= count)
        choice->SetSelection(wxNOT_FOUND);
}

// Replaces the row's whole text; an '&' in a unit's line is shown as is.
void show_row(wxStaticText* row, const wxString& text)
{
    row->SetLabelText(text);
}

}  // namespace

#define QUORVEX_CHOICE(name, control)                                    \
    void MyNotebook::set_##name(int in) { select_entry(control, in); } \
    int MyNotebook::get_##name() const { return selected_entry(control); }

QUORVEX_CHOICE(lorIn, lorIn_choice)
QUORVEX_CHOICE(lorOut, lorOut_choice)
QUORVEX_CHOICE(lorBaud, lorBaud_choice)
QUORVEX_CHOICE(SSEC, SSEC_choice)
QUORVEX_CHOICE(engines, engines_choice)
QUORVEX_CHOICE(fuelUnit, fuelUnit_choice)
QUORVEX_CHOICE(fuelSys, fuelSys_choice)
QUORVEX_CHOICE(altim, altim_choice)
QUORVEX_CHOICE(OAT, OAT_choice)
QUORVEX_CHOICE(ABC, ABC_choice)
QUORVEX_CHOICE(fuelDelay, fuelDelay_choice)
QUORVEX_CHOICE(SSM, SSM_choice)
QUORVEX_CHOICE(OAT_A, OAT_A_choice)
QUORVEX_CHOICE(OAT_B, OAT_B_choice)
QUORVEX_CHOICE(OAT_C, OAT_C_choice)
QUORVEX_CHOICE(endur, fuelEndur_choice)
QUORVEX_CHOICE(baro, baro_choice)
#undef QUORVEX_CHOICE

// A set replaces what the operator may be typing there.
void MyNotebook::set_LKFac(wxString in) { fuelLKFac_text->ChangeValue(in); }
void MyNotebook::set_RKFac(wxString in) { fuelRKFac_text->ChangeValue(in); }
void MyNotebook::set_LOff(wxString in) { fuelLOff_text->ChangeValue(in); }
void MyNotebook::set_ROff(wxString in) { fuelROff_text->ChangeValue(in); }
void MyNotebook::set_fuelFull(wxString in) { fuelFull_text->ChangeValue(in); }
void MyNotebook::set_fuelLow(wxString in) { fuelLow_text->ChangeValue(in); }
int MyNotebook::get_LKFac() const { return form_int(fuelLKFac_text->GetValue()); }
int MyNotebook::get_RKFac() const { return form_int(fuelRKFac_text->GetValue()); }
int MyNotebook::get_LOff() const { return form_int(fuelLOff_text->GetValue()); }
int MyNotebook::get_ROff() const { return form_int(fuelROff_text->GetValue()); }
double MyNotebook::get_fuelFull() const { return form_decimal(fuelFull_text->GetValue()); }
double MyNotebook::get_fuelLow() const { return form_decimal(fuelLow_text->GetValue()); }

bool MyNotebook::find_unsendable_number(UnsendableNumber* found, int unit_left_offset, int unit_right_offset) const
{
    // Each range is what the field of "~EESETD=" carries in its width: the
    // fuel levels in tenths (five digits), the K-factors in tens of pulses
    // (five digits), the offsets in hertz (four digits). A negative value
    // is written as dashes, which leave the unit's own value as it is: so a
    // negative offset may stay only where it is the unit's own (units
    // report such offsets), and a negative level or K-factor never.
    struct Field {
        const wxStaticText* label;
        const wxTextCtrl* control;
        bool decimal;
        int highest;  // tenths for a decimal field
        const char* range;
        int unit_value;  // a negative value of the unit's that may stay; 0 for none
    };
    const Field fields[] = {
        {fuelFull_label, fuelFull_text, true, 99999, "0.0 to 9999.9", 0},
        {fuelLow_label, fuelLow_text, true, 99999, "0.0 to 9999.9", 0},
        {fuelLKFac_label, fuelLKFac_text, false, 999999, "0 to 999999", 0},
        {fuelRKFac_label, fuelRKFac_text, false, 999999, "0 to 999999", 0},
        {fuelLOff_label, fuelLOff_text, false, 9999, "0 to 9999", std::min(unit_left_offset, 0)},
        {fuelROff_label, fuelROff_text, false, 9999, "0 to 9999", std::min(unit_right_offset, 0)},
    };
    for (const Field& field : fields) {
        const wxString typed = field.control->GetValue();
        const bool readable = field.decimal ? reads_whole_decimal(typed) : reads_whole_int(typed);
        const int value = field.decimal ? form_tenths(form_decimal(typed)) : form_int(typed);
        const bool kept = field.unit_value < 0 && value == field.unit_value;
        if (!readable || ((value < 0 || value > field.highest) && !kept)) {
            wxString range = field.range;
            if (field.unit_value < 0)
                range << wxString::Format(", or the unit's own %d, which it keeps", field.unit_value);
            *found = {field.label->GetLabelText(), typed, field.decimal, readable, range};
            return true;
        }
    }
    return false;
}

void MyNotebook::set_online(wxString in) { show_row(online_label, in); }
void MyNotebook::set_master1(wxString in) { show_row(master1_label, in); }
void MyNotebook::set_master2(wxString in) { show_row(master2_label, in); }
void MyNotebook::set_master3(wxString in) { show_row(master3_label, in); }
void MyNotebook::set_analog(wxString in) { show_row(analog_label, in); }
void MyNotebook::set_digital(wxString in) { show_row(digital_label, in); }
void MyNotebook::set_setup(wxString in) { show_row(setup_label, in); }
void MyNotebook::set_setup2(wxString in) { show_row(setup2_label, in); }
void MyNotebook::set_setupD(wxString in) { show_row(setupD_label, in); }
void MyNotebook::set_written(wxString in) { show_row(WRITTEN_label, in); }
void MyNotebook::set_error(wxString in) { show_row(ERROR_label, in); }
void MyNotebook::set_freq(wxString in) { show_row(FRQ_label, in); }
void MyNotebook::set_eeset(wxString in) { show_row(EESET_label, in); }
void MyNotebook::set_eeset2(wxString in) { show_row(EESET2_label, in); }
void MyNotebook::set_eesetD(wxString in) { show_row(EESETD_label, in); }

void MyNotebook::fit_to_unit(int offer)
{
    const remcal& cal = *da_cal;
    // Software before 0.85 knows the first 26 airframes, up to the one
    // before "Antonov12".
    const std::size_t airframes = (offer & offer_all_airframes) != 0 ? cal.SSECTypes->GetCount() : 26;
    keep_entries(SSEC_choice, *cal.SSECTypes, airframes);
    const std::size_t engines = (offer & offer_no_fuel) != 0 ? cal.engineTypes->GetCount() : 2;
    keep_entries(engines_choice, *cal.engineTypes, engines);
    const bool has_cal = (offer & offer_OAT_cal) != 0;
    for (wxChoice* cal_choice : {OAT_A_choice, OAT_B_choice, OAT_C_choice}) {
        keep_entries(cal_choice, *cal.OATCal, has_cal ? cal.OATCal->GetCount() : std::size_t{0});
        cal_choice->SetBackgroundColour(has_cal ? wxNullColour : *wxLIGHT_GREY);
    }
}

// The unique box shows the rows of the family last identified: those of the
// other family are hidden, and its own shown again, so a VENTRIX unit after
// a MAVRODEK one in the same run gets its rows back.
void MyNotebook::set_unit_type(bool is_mavrodek)
{
    uncommon_box->SetLabel(is_mavrodek ? "MAVRODEK Unique Config" : "VENTRIX Unique Config");
    show_unique_rows(is_mavrodek);
    pane_1->Layout();
    pane_1->Refresh();
}

void MyNotebook::show_unique_rows(bool is_mavrodek)
{
    struct Row {
        wxWindow* label;
        wxWindow* control;
        bool mavrodek;
    };
    const Row rows[] = {
        {altim_label, altim_choice, false},         {ABC_label, ABC_choice, false},
        {baro_label, baro_choice, true},            {fuelFull_label, fuelFull_text, true},
        {fuelLow_label, fuelLow_text, true},        {fuelEndur_label, fuelEndur_choice, true},
        {fuelLKFac_label, fuelLKFac_text, true},    {fuelRKFac_label, fuelRKFac_text, true},
        {fuelLOff_label, fuelLOff_text, true},      {fuelROff_label, fuelROff_text, true},
    };
    for (const Row& row : rows) {
        const bool keep = row.mavrodek == is_mavrodek;
        row.control->Show(keep);
        row.label->Show(keep);
    }
}
