#include "baud_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "baud_rates.h"
#include "main.h"

baud_dialog::baud_dialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Baud Rate", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* sizerTop = new wxBoxSizer(wxVERTICAL);
    for (const BaudChoice& choice : baud_choices) {
        auto* button = new wxButton(this, choice.button_id, wxString::Format("%d Baud", choice.baud));
        sizerTop->Add(button, 1, wxEXPAND | wxALL, 5);
    }
    SetSizer(sizerTop);
    sizerTop->SetSizeHints(this);
    sizerTop->Fit(this);
}

void baud_dialog::OnButton(wxCommandEvent& event)
{
    const int rate = baud_of_button(event.GetId());
    if (rate == 0)
        return;
    baudRate = rate;
    EndModal(0);
}

// Closed without a button: the serial thread is to find the unit's rate.
void baud_dialog::OnClose(wxCloseEvent&)
{
    baudRate = -1;
    EndModal(0);
}

// A dialog turns Escape into a click on its Cancel button, and this one has
// none: without this the keyboard alone could not let the thread find the
// rate.
void baud_dialog::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        Close();
        return;
    }
    event.Skip();
}
