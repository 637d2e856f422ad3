/*
 * Builds one row per COM port from the choices handed in, and afterwards turns the pickers'
 * positions back into assignments. The constructor keeps its own copy of the choices, because
 * chosen() must read each position against the same option lists that filled the pickers. Row
 * order ties the two arrays together: index 0 is COM1 in both.
 */
#include "assign_dialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform_texts.h"
#include "system_text.h"

AssignDevicesDialog::AssignDevicesDialog(wxWindow* parent, const std::array<AssignChoice, 9>& choices,
                                         const std::string& settings_path)
    : wxDialog(parent, wxID_ANY, "Assign Devices", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      offered(choices)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, QUORVEX_ADAPTER_KEPT),
             wxSizerFlags().Border(wxALL, 10));

    auto* rows = new wxFlexGridSizer(2, 5, 10);
    rows->AddGrowableCol(1, 1);
    for (std::size_t index = 0; index < offered.size(); ++index) {
        const AssignChoice& choice = offered[index];
        const wxString port = wxString::Format("COM%d", static_cast<int>(index + 1));
        wxArrayString labels;
        for (const AssignOption& option : choice.options)
            labels.Add(system_text(option.label));
        auto* picker = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels, 0,
                                    wxDefaultValidator, port);
        // The labels were added in option order and the control does not sort them, so a position
        // in the picker is also an index into choice.options.
        picker->SetSelection(static_cast<int>(choice.selected));
        // Disabling only stops the operator from moving the picker: chosen() still reads a locked
        // row's position like the others.
        if (choice.locked) {
            picker->Enable(false);
            picker->SetToolTip("Set in the environment, which comes before the saved device");
        }
        // The dialog, as parent, destroys the pickers; this array only points to them.
        pickers[index] = picker;
        rows->Add(new wxStaticText(this, wxID_ANY, port), wxSizerFlags().CentreVertical());
        rows->Add(picker, wxSizerFlags().Expand());
    }
    top->Add(rows, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 10));

    const wxString saved_in = settings_path.empty() ? wxString("No home folder is known: nothing can be saved.")
                                                    : "Saved in " + system_text(settings_path);
    top->Add(new wxStaticText(this, wxID_ANY, saved_in), wxSizerFlags().Border(wxALL, 10));
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Expand().Border(wxALL, 10));
    SetSizerAndFit(top);
    Centre();
}

PortAssignments AssignDevicesDialog::chosen() const
{
    std::array<std::size_t, 9> selected{};
    for (std::size_t index = 0; index < pickers.size(); ++index)
        selected[index] = static_cast<std::size_t>(pickers[index]->GetSelection());
    return chosen_assignments(offered, selected);
}

wxChoice* AssignDevicesDialog::picker(char digit) const
{
    // '1' gives index 0 and '9' index 8; '0' or a letter gives nullptr.
    return digit >= '1' && digit <= '9' ? pickers[static_cast<std::size_t>(digit - '1')] : nullptr;
}
