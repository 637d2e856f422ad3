// MyFrame: the Print command. The setup report is built from what the unit
// last reported, with the part and serial numbers typed here, and printed
// through the toolkit's print dialog (which also prints to a PDF file).
#include <memory>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>

#include "main.h"
#include "my_frame.h"
#include "remcal.h"
#include "report_printer.h"

namespace {

// Asks for a number until one within the limit is given, saying why a longer
// one is refused and showing it again to be shortened; false on Cancel.
bool ask_number(wxWindow* parent, const wxString& prompt, const wxString& caption, const wxString& what,
                wxString& number)
{
    wxTextEntryDialog ask(parent, prompt, caption, wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
    for (;;) {
        if (ask.ShowModal() != wxID_OK)
            return false;
        number = ask.GetValue();
        if (number.length() <= report_number_limit)
            return true;
        wxMessageBox(wxString::Format("The %s has %zu characters: at most %zu fit on the printed page.", what,
                                      number.length(), report_number_limit),
                     prompt, wxOK | wxICON_WARNING, parent);
    }
}

}  // namespace

void MyFrame::OnPrint(wxCommandEvent&)
{
    // The report is the sheet a technician signs for the unit on the line:
    // never one with another unit's setup, or values not read from it.
    const wxString nothing_done = "Nothing has been printed.";
    if (refuse_for_unit_on_line(nothing_done, true))
        return;
    wxString part_num;
    if (!ask_number(this, "Part Number", "Enter the units' part number", "part number", part_num))
        return;
    wxString serial_num;
    if (!ask_number(this, "Serial Number", "Enter the units' serial number", "serial number", serial_num))
        return;

    {
        // Just before the report is built: the unit may have been changed at
        // its connector while the numbers were typed.
        wxProgressDialog checking("QUORVEX print", "Checking that the unit on the line is the one read", 100, this,
                                  wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
        if (!confirm_unit_on_line(checking, nothing_done))
            return;
    }
    std::unique_ptr<wxString> da_config;
    ReportHeading heading{wxEmptyString, part_num, serial_num};
    {
        wxMutexLocker lock(da_cal->get_mutex());
        da_config.reset(da_cal->get_config(part_num, serial_num));
        heading.family = da_cal->get_uType();
    }
    if (!html_printer->print_report(*da_config, heading)) {
        const wxString message = wxPrinter::GetLastError() == wxPRINTER_ERROR
                                     ? "There was a problem printing.\nPerhaps your current printer is not set "
                                       "correctly?"
                                     : "You canceled printing";
        wxMessageBox(message, "Printing", wxOK | wxICON_INFORMATION);
    }
}
