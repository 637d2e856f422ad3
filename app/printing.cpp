// MyFrame: the Print command. The setup report is built from what the unit
// last reported, with the part and serial numbers typed here, and printed
// through the toolkit's print dialog (which also prints to a PDF file).
#include <memory>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/textdlg.h>

#include "main.h"
#include "my_frame.h"
#include "remcal.h"

void MyFrame::OnPrint(wxCommandEvent&)
{
    wxTextEntryDialog ask_number(this, "Part Number", "Enter the units' part number", wxEmptyString,
                                 wxOK | wxCANCEL | wxCENTRE);
    if (ask_number.ShowModal() != wxID_OK)
        return;
    const wxString part_num = ask_number.GetValue();

    wxTextEntryDialog ask_serial(this, "Serial Number", "Enter the units' serial number", wxEmptyString,
                                 wxOK | wxCANCEL | wxCENTRE);
    if (ask_serial.ShowModal() != wxID_OK)
        return;
    const wxString serial_num = ask_serial.GetValue();

    std::unique_ptr<wxString> da_config;
    {
        wxMutexLocker lock(da_cal->get_mutex());
        da_config.reset(da_cal->get_config(part_num, serial_num));
    }
    if (!html_printer->PrintText(*da_config, wxEmptyString)) {
        const wxString message = wxPrinter::GetLastError() == wxPRINTER_ERROR
                                     ? "There was a problem printing.\nPerhaps your current printer is not set "
                                       "correctly?"
                                     : "You canceled printing";
        wxMessageBox(message, "Printing", wxOK | wxICON_INFORMATION);
    }
}
