// MyNotebook: the setup form's values, the family's rows, and the "list"
// page rows.
#include "note_book.h"

#include <algorithm>
#include <vector>

#include "field_codec.h"
#include "form_numbers.h"
#include "link_display.h"
#include "remcal.h"

namespace {

// An index outside the list leaves the choice showing nothing.
void select_entry(wxChoice* choice, int in)
{
    // The count is read at each call, so the range follows what keep_entries left: cut to 5
    // entries, 4 still selects the last one and 5 shows nothing.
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
    // Capping at the table's size keeps the Append loop from reading past the table's end when
    // more entries are asked for than it has.
    count = std::min(count, table.GetCount());
    // Read before any entry is deleted, since the test at the end needs the selection as it stood
    // with the old list.
    const int selected = choice->GetSelection();
    while (choice->GetCount() > count)
        choice->Delete(choice->GetCount() - 1);
    // The current count is also the index of the next missing entry: with 3 shown, table[3] comes
    // next. This holds only while the choice shows an unbroken run from the start of the table.
    while (choice->GetCount() < count)
        choice->Append(table[choice->GetCount()]);
    // With count 5, a selection of 6 is cleared and one of 4 stays. A cleared selection does not
    // return when a later call puts its entry back.
    if (selected != wxNOT_FOUND && static_cast<std::size_t>(selected) >= count)
        choice->SetSelection(wxNOT_FOUND);
}

// Replaces the row's whole text; an '&' in a unit's line is shown as is.
void show_row(wxStaticText* row, const wxString& text)
{
    row->SetLabelText(text);
}

}  // namespace

// Makes a setter and getter pair per choice; the control's index is the unit code, with no
// translation between them. For OAT this gives the int overload of set_OAT, while the wxString one
// writes a live reading.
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
// These getters convert whatever text is there; the test that turns a blank field into -1 is in
// form_values, not here.
int MyNotebook::get_LKFac() const { return form_int(fuelLKFac_text->GetValue()); }
int MyNotebook::get_RKFac() const { return form_int(fuelRKFac_text->GetValue()); }
int MyNotebook::get_LOff() const { return form_int(fuelLOff_text->GetValue()); }
int MyNotebook::get_ROff() const { return form_int(fuelROff_text->GetValue()); }
// The fuel levels come back here as decimals, whereas form_values passes the same reading on
// through form_tenths.
double MyNotebook::get_fuelFull() const { return form_decimal(fuelFull_text->GetValue()); }
double MyNotebook::get_fuelLow() const { return form_decimal(fuelLow_text->GetValue()); }

void MyNotebook::set_field(const DisplayChange& change)
{
    wxWindow* control = field_control(change.field);
    if (control == nullptr)
        return;  // a field the form does not show
    // The field's value kind decides both which member of the change is read and which control
    // type is cast to. The casts are unchecked, so a code field must have a wxChoice and every
    // other field on the form a wxTextCtrl.
    if (field_info(change.field).value == FieldValue::code)
        select_entry(static_cast<wxChoice*>(control), change.number);
    else
        static_cast<wxTextCtrl*>(control)->ChangeValue(change.text);  // replaces what the operator may be typing
}

FieldValues MyNotebook::form_values() const
{
    FieldValues values{};
    // Zero would be a real entry, the first of a choice, so fields without a control must start at
    // -1 to count as having no value.
    values.fill(-1);
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        const wxWindow* control = field_control(entry->field);
        if (control == nullptr)
            continue;
        int& value = values[field_index(entry->field)];
        if (entry->value == FieldValue::code) {
            value = selected_entry(static_cast<const wxChoice*>(control));
            continue;
        }
        // An empty field holds no value: it goes out as dashes.
        const wxString text = static_cast<const wxTextCtrl*>(control)->GetValue();
        // Blank text is caught before either conversion, so it never reaches form_int or
        // form_decimal. A fuel level of 12.5 is stored as 125, in tenths.
        if (field_codec::only_blanks_from(text, 0))
            value = -1;
        else if (entry->value == FieldValue::tenths)
            value = form_tenths(form_decimal(text));
        else
            value = form_int(text);
    }
    return values;
}

bool MyNotebook::holds_no_value(SetupField field) const
{
    const wxWindow* control = field_control(field);
    // A field without a control is not reported as lacking a value, although form_values gives -1
    // for it as well as for an empty one.
    if (control == nullptr)
        return false;
    if (field_info(field).value == FieldValue::code)
        return selected_entry(static_cast<const wxChoice*>(control)) < 0;
    return field_codec::only_blanks_from(static_cast<const wxTextCtrl*>(control)->GetValue(), 0);
}

SetupRefusal MyNotebook::unsendable_number(const ReportedNumbers& reported) const
{
    // Only number fields placed in a box are taken, because text_of's result is used below without
    // a null test. The key pairs box with row, so rows are compared only within the same box.
    const std::vector<const SetupFieldInfo*> fields = fields_in_order(
        [](const SetupFieldInfo& entry) { return entry.value != FieldValue::code && entry.form.box != FormBox::none; },
        [](const SetupFieldInfo& entry) { return std::make_pair(entry.form.box, entry.form.row); });
    for (const SetupFieldInfo* entry : fields) {
        SetupRefusal refusal;
        // The check gets the text as typed, not the converted number, along with what the unit
        // reported for the same field. An empty answer means the field can be sent, and the loop
        // moves on.
        refusal.text = number_refusal(*entry, text_of(entry->field)->GetValue(), reported[field_index(entry->field)]);
        if (!refusal.text.empty()) {
            refusal.rule = SetupRefusal::Rule::number;
            refusal.names_field = true;
            refusal.field = entry->field;
            return refusal;
        }
    }
    return SetupRefusal();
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
    // The tables in da_cal stay whole and only the choices are shortened, so a later unit that
    // offers more gets its entries back from them.
    const remcal& cal = *da_cal;
    keep_entries(SSEC_choice, *cal.SSECTypes, offered_entries(cal, SetupField::SSEC, offer));
    keep_entries(engines_choice, *cal.engineTypes, offered_entries(cal, SetupField::engines, offer));
    const bool has_cal = (offer & offer_OAT_cal) != 0;
    // The three choices share one table, so the count worked out for OAT_A serves them all.
    // Without the calibration bit they turn grey; wxNullColour gives back the default background
    // when a later unit has it.
    for (wxChoice* cal_choice : {OAT_A_choice, OAT_B_choice, OAT_C_choice}) {
        keep_entries(cal_choice, *cal.OATCal, offered_entries(cal, SetupField::OAT_A, offer));
        cal_choice->SetBackgroundColour(has_cal ? wxNullColour : *wxLIGHT_GREY);
    }
}

// The unique box shows the rows of the family last identified: those of the
// other family are hidden, and its own shown again, so a VENTRIX unit after
// a MAVRODEK one in the same run gets its rows back.
void MyNotebook::set_unit_type(bool is_mavrodek)
{
    show_family(is_mavrodek ? UnitFamily::mavrodek : UnitFamily::ventrix);
}

void MyNotebook::show_family(UnitFamily family)
{
    uncommon_box->SetLabel(family_name(family) + " Unique Config");
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        // Rows outside the unique box are left alone whatever the family; within it, a row marked
        // with no family shows for both.
        if (entry->form.box != FormBox::unique)
            continue;
        const bool keep = entry->form.family == UnitFamily::none || entry->form.family == family;
        // Hiding a row does not clear it: form_values does not look at visibility and still
        // returns what a hidden field holds.
        field_control(entry->field)->Show(keep);
        label_of(entry->field)->Show(keep);
    }
    // Showing or hiding a window does not move its neighbours by itself; the sizers close or
    // reopen the gaps only when the page is laid out again.
    pane_1->Layout();
    pane_1->Refresh();
}
