/*
 * Runs a modal save dialog whose offered name is expanded from the time pattern as it is built,
 * before the operator answers.
 */
#include "save_file_dialog.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>

wxString ask_save_path(wxWindow* parent, const wxString& title, const wxString& timed_name, const wxString& wildcard)
{
    wxFileDialog dialog(parent, title, wxEmptyString, wxDateTime::Now().Format(timed_name), wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}
