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
#include "serial.h"
#include "write_round.h"

namespace {

// Asks for a number until one within the limit is given, saying why a longer
// one is refused and showing it again to be shortened; false on Cancel.
bool ask_number(wxWindow* parent, const wxString& prompt, const wxString& caption, const wxString& what,
                wxString& number)
{
    wxTextEntryDialog ask(parent, prompt, caption, number, wxOK | wxCANCEL | wxCENTRE);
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
    // The report is the sheet a technician signs for the unit: never one
    // with another unit's setup, or values not read from it. With the port
    // closed it is what was read from the unit, which nobody else can be
    // on the line for.
    const wxString nothing_done = "Nothing has been printed.";
    if (show_refusal(da_s_thread->unit().print_refusal(da_s_thread->is_port_open(), unit_being_identified(),
                                                       nothing_done)))
        return;
    // Numbers typed for a report of this unit that was not printed are
    // offered again; after a print, or for another unit, the fields start
    // empty, so that no sheet carries the last unit's serial number.
    const UnitAnswers unit = da_s_thread->unit().held_answers();
    wxString part_num;
    wxString serial_num;
    if (same_unit(unprinted_for, unit)) {
        part_num = unprinted_part_num;
        serial_num = unprinted_serial_num;
    }
    const auto keep_typed = [&] {
        unprinted_for = unit;
        unprinted_part_num = part_num;
        unprinted_serial_num = serial_num;
    };
    if (!ask_number(this, "Part Number", "Enter the units' part number", "part number", part_num))
        return;
    if (!ask_number(this, "Serial Number", "Enter the units' serial number", "serial number", serial_num)) {
        keep_typed();
        return;
    }
    keep_typed();

    if (da_s_thread->is_port_open()) {
        // Just before the report is built: the unit may have been changed at
        // its connector while the numbers were typed. A unit that has gone
        // silent leaves the report to what was read from it.
        WriteRound check(*da_s_thread, {});
        {
            wxProgressDialog checking("QUORVEX print", "Checking that the unit on the line is the one read", 100,
                                      this, wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
            run_round(check, checking);
        }
        const RoundEnd end = check.result().end;
        if (!stopped && end == RoundEnd::other_unit)
            tell_round_end(check.result(), nothing_done);
        if (stopped || (end != RoundEnd::done && end != RoundEnd::silent && end != RoundEnd::port_lost))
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
        return;
    }
    unprinted_for = UnitAnswers();
}
