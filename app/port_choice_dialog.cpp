#include "port_choice_dialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "ids.h"

PortChoiceDialog::PortChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                   std::function<wxArrayString()> rows_now, std::function<bool(wxWindow*)> assign_now)
    : wxSingleChoiceDialog(parent, message, caption, rows_now()), rows(std::move(rows_now)),
      assign(std::move(assign_now))
{
    // Between the rows and the OK and Cancel buttons, the last item of the
    // toolkit's layout; lined up with the rows, which it sets 15 pixels in.
    wxSizer* layout = GetSizer();
    const std::size_t buttons = layout->GetItemCount() - 1;
    auto* assign_button = new wxButton(this, ID_ASSIGN_DEVICES, "&Assign Devices...");
    layout->Insert(buttons, assign_button, 0, wxALIGN_LEFT | wxLEFT | wxRIGHT, 15);
    // Made after OK and Cancel, it would come after them for Tab too.
    assign_button->MoveAfterInTabOrder(m_listbox);
    layout->InsertSpacer(buttons, 8);
    layout->SetSizeHints(this);
    layout->Fit(this);
    Centre();
    Bind(wxEVT_BUTTON, &PortChoiceDialog::OnAssign, this, ID_ASSIGN_DEVICES);
}

void PortChoiceDialog::OnAssign(wxCommandEvent&)
{
    if (!assign(this))
        return;
    const wxArrayString now = rows();
    for (unsigned row = 0; row < now.size() && row < m_listbox->GetCount(); ++row)
        m_listbox->SetString(row, now[row]);
    // A row may now be longer (an adapter's maker, model and serial
    // number): the dialog grows to show it whole, as it would at its start.
    m_listbox->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
    Fit();
}
