// The connect sequence's port choice: the toolkit's single-choice dialog of
// nine rows, one per COM port, each telling what the port opens, with an
// "Assign Devices..." button: at the first start no COM port may reach the
// adapter yet, and the window's menus are out of reach behind this dialog.
#pragma once

#include <functional>
#include <wx/choicdlg.h>

class PortChoiceDialog : public wxSingleChoiceDialog {
public:
    // `rows` gives the nine rows, asked again after an assignment was
    // saved; `assign` runs Assign Devices over the given window and tells
    // whether it saved.
    PortChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                     std::function<wxArrayString()> rows, std::function<bool(wxWindow*)> assign);

private:
    void OnAssign(wxCommandEvent& event);

    std::function<wxArrayString()> rows;
    std::function<bool(wxWindow*)> assign;
};
