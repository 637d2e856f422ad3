// The connect sequence's baud-rate picker: four buttons, or the close box (or
// Escape, for the keyboard) to let the serial thread find the rate. Its
// answer is left in baudRate.
#pragma once

#include <wx/dialog.h>

class baud_dialog : public wxDialog {
public:
    explicit baud_dialog(wxWindow* parent);

    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
