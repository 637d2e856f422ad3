// MyFrame: File > Save Setup... and Open Setup.... Save writes what Send
// would write into a setup file; Open checks a file whole against the unit
// on the line and only then puts it on the form, where the operator sees it
// before Send writes it.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "atomic_file.h"
#include "block_reading.h"
#include "link_display.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "setup_file.h"
#include "whole_file.h"

namespace {

const char* const setup_wildcard = "QUORVEX setup files (*.setup)|*.setup|All files (*)|*";

// "MAVRODEK-93.10.80.setup": what the unit's texts allow of a file name.
wxString suggested_file_name(const SetupFile& file)
{
    wxString name = family_name(file.family) + "-" + file.software;
    for (wxString::iterator it = name.begin(); it != name.end(); ++it) {
        const wxUniChar ch = *it;
        if (!(ch.IsAscii() && (wxIsalnum(ch) || ch == '.' || ch == '-' || ch == '_')))
            *it = '_';
    }
    return name + ".setup";
}

// The form shows the field for a unit of the family.
bool shown_for(const SetupFieldInfo& entry, UnitFamily family)
{
    return entry.form.box != FormBox::unique || entry.form.family == UnitFamily::none || entry.form.family == family;
}

}  // namespace

wxString MyFrame::choose_setup_file(bool save, const wxString& suggested_name)
{
    if (setup_file_chooser)
        return setup_file_chooser(save, suggested_name);
    wxFileDialog dialog(this, save ? "Save Setup" : "Open Setup", wxEmptyString, suggested_name, setup_wildcard,
                        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

void MyFrame::OnSaveSetup(wxCommandEvent&)
{
    // A file, not a unit: the form's values go there with the identity of
    // the unit they were read from, whoever answers on the line now.
    const wxString nothing_done = "Nothing has been saved.";
    if (show_refusal(da_s_thread->unit().save_refusal(nothing_done)))
        return;
    if (refuse_form_for_unit(nothing_done))
        return;
    const FieldValues form = nbook->form_values();
    SetupFile file;
    {
        wxMutexLocker lock(da_cal->get_mutex());
        file = setup_file_of_form(*da_cal, form);
    }
    // A setup file holds a value for every field: a field without one
    // (a unit may report a field so) cannot be saved.
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        if (nbook->holds_no_value(entry->field)) {
            wxMessageBox(wxString::Format(entry->value == FieldValue::code ? "%s has no choice selected.\n%s"
                                                                           : "%s holds no value.\n%s",
                                          wxString(entry->form.caption).Trim(false), nothing_done),
                         "Incomplete setup", wxOK | wxICON_NONE, this);
            return;
        }
    }
    const wxString path = choose_setup_file(true, suggested_file_name(file));
    if (path.empty())
        return;
    std::string error;
    if (!replace_file_whole(path.utf8_string(), setup_file_text(file, *da_cal), &error)) {
        wxMessageBox(wxString::FromUTF8(error) + "\n" + nothing_done, "Setup not saved", wxOK | wxICON_ERROR, this);
        return;
    }
    SetStatusText("Setup file saved", 0);
}

void MyFrame::OnOpenSetup(wxCommandEvent&)
{
    // The file is checked against the unit the form was read from; Send
    // checks the unit on the line before it writes.
    const wxString nothing_done = "The form has not been changed.";
    if (show_refusal(da_s_thread->unit().save_refusal(nothing_done)))
        return;
    const wxString path = choose_setup_file(false, wxEmptyString);
    if (path.empty())
        return;
    const wxString name = wxFileName(path).GetFullName();
    const FileReading read = read_small_file(path.utf8_string(), setup_file_max_bytes);
    if (!read.ok) {
        wxMessageBox(wxString::Format("%s cannot be read: %s.\n%s", name, wxString::FromUTF8(read.problem),
                                      nothing_done),
                     "Setup file refused", wxOK | wxICON_NONE, this);
        return;
    }
    const SetupFileReading reading = read_setup_file(read.text, *da_cal);
    wxString refusal = reading.error;
    if (reading.ok) {
        SetupTarget target;
        {
            wxMutexLocker lock(da_cal->get_mutex());
            target = setup_target_of_unit(*da_cal);
        }
        refusal = setup_file_refusal(reading.file, target, *da_cal);
    }
    if (!refusal.empty()) {
        wxMessageBox(wxString::Format("%s, %s\n%s", name, refusal, nothing_done), "Setup file refused",
                     wxOK | wxICON_NONE, this);
        return;
    }
    const FieldValues before = nbook->form_values();
    const SetupFile& file = reading.file;
    wxString unseen;
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        const int value = file.values[field_index(entry->field)];
        nbook->set_field(field_value_change(entry->field, value));
        const int was = unit_value_of_form(*entry, before[field_index(entry->field)]);
        if (shown_for(*entry, file.family) || was == value)
            continue;
        unseen += wxString::Format("\n    %s: %s (was %s)", entry->form.caption, shown_value(*entry, value, *da_cal),
                                   shown_value(*entry, was, *da_cal));
    }
    nbook->ChangeSelection(setup_page);
    // Field 0 is narrow: the operator knows the file just picked.
    SetStatusText("Setup file loaded", 0);
    // Send writes every field of its blocks, those the family's form hides
    // too: the operator sees here what the file changes among them.
    if (!unseen.empty())
        wxMessageBox(wxString::Format("%s also sets fields that the form of a %s unit does not show. "
                                      "Send writes them with the others:%s",
                                      name, family_name(file.family), unseen),
                     "Fields not on the form", wxOK | wxICON_NONE, this);
}
