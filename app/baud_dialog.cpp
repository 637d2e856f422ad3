#include "baud_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "ids.h"
#include "main.h"

baud_dialog::baud_dialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Baud Rate", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* sizerTop = new wxBoxSizer(wxVERTICAL);
    auto* b96 = new wxButton(this, ID_BUTTON_9600, "9600 Baud");
    auto* b48 = new wxButton(this, ID_BUTTON_4800, "4800 Baud");
    auto* b24 = new wxButton(this, ID_BUTTON_2400, "2400 Baud");
    auto* b12 = new wxButton(this, ID_BUTTON_1200, "1200 Baud");
    for (wxButton* button : {b96, b48, b24, b12})
        sizerTop->Add(button, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizerTop);
    sizerTop->SetSizeHints(this);
    sizerTop->Fit(this);
}

void baud_dialog::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_BUTTON_9600: baudRate = 9600; break;
    case ID_BUTTON_4800: baudRate = 4800; break;
    case ID_BUTTON_2400: baudRate = 2400; break;
    case ID_BUTTON_1200: baudRate = 1200; break;
    default: return;
    }
    EndModal(0);
}

// Closed without a button: the serial thread is to find the unit's rate.
void baud_dialog::OnClose(wxCloseEvent&)
{
    baudRate = -1;
    EndModal(0);
}
