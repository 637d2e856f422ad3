// Port > Assign Devices: the nine COM ports, each with a choice of the
// devices present or the default; a port set by the environment is shown,
// not changed. The dialog only shows the choices it is given and tells which
// were picked; the frame saves them.
#pragma once

#include <array>
#include <string>
#include <wx/dialog.h>

#include "assign_choices.h"

class wxChoice;

class AssignDevicesDialog : public wxDialog {
public:
    // `settings_path` is where the choices will be saved, shown beneath them.
    AssignDevicesDialog(wxWindow* parent, const std::array<AssignChoice, 9>& choices, const std::string& settings_path);

    // What the settings file is to keep after OK.
    PortAssignments chosen() const;
    // The choice of COM port `digit`, named "COM<digit>".
    wxChoice* picker(char digit) const;

private:
    std::array<AssignChoice, 9> offered;
    std::array<wxChoice*, 9> pickers{};
};
