// MyFrame: the unit commands, the Port menu's picks and About. Each queues
// its lines and returns; the dispatcher shows the unit's answers.
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "baud_rates.h"
#include "ids.h"
#include "live_data_request.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "block_reading.h"
#include "setup_file.h"

MyFrame::UnitIdentity MyFrame::unit_identity() const
{
    wxMutexLocker lock(da_cal->get_mutex());
    return {da_cal->get_unit_family(), da_cal->get_uType(), da_cal->get_unit_sw_seq(), da_cal->get_unit_sw_rev(),
            da_cal->has_OAT_cal};
}

namespace {

const char* const nothing_sent = "Nothing has been sent to the unit.";

}  // namespace

void MyFrame::OnReboot(wxCommandEvent&)
{
    if (refuse_closed_port(nothing_sent))
        return;
    da_s_thread->getOnline();
    da_s_thread->SerialOutAppend("~REBOOT\r\n");
}

void MyFrame::OnOnline(wxCommandEvent&)
{
    da_s_thread->SerialOutAppend(SerialThread::online_poll);
}

void MyFrame::queue_setup_request()
{
    // Until the unit on the line is identified its family and layout are not
    // known (the model's are those of the unit before): it is identified
    // afresh, its version first, then every block of its family.
    if (da_s_thread->identified_connection() != da_s_thread->connection()) {
        da_s_thread->RequestIdentify();
        return;
    }
    da_s_thread->request_setup();
}

void MyFrame::OnRequest(wxCommandEvent&)
{
    if (refuse_closed_port(nothing_sent))
        return;
    // The form's edits are the operator's work: Request replaces them only
    // when told to, and Save Setup can keep them first.
    const wxString changes = unsent_changes();
    if (!changes.empty() &&
        wxMessageBox("The form holds changes that have not been sent to the unit:" + changes +
                         "\nRequest replaces them with what the unit holds. Save Setup (File menu) keeps them in a "
                         "file first.\nReplace them?",
                     "Changes not sent", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) != wxYES)
        return;
    queue_setup_request();
}

wxString MyFrame::unsent_changes() const
{
    const FieldValues form = nbook->form_values();
    wxString lines;
    wxMutexLocker lock(da_cal->get_mutex());
    const UnitFamily family = da_cal->get_unit_family();
    if (family == UnitFamily::none)
        return lines;
    for (const SetupFieldInfo* entry : setup_file_fields(family, da_cal->has_OAT_cal)) {
        if (!da_cal->setup_block_read(entry->reply.block))
            continue;
        const int shown = unit_value_of_form(*entry, form[field_index(entry->field)]);
        // A field the unit reported without a value is unchanged while it
        // stays empty.
        const bool unit_empty = da_cal->reported_empty(*entry);
        if (unit_empty ? shown < 0 : shown == da_cal->setup_value(entry->field))
            continue;
        lines += wxString::Format("\n    %s: %s (read from the unit: %s)", wxString(entry->form.caption).Trim(false),
                                  shown < 0 ? wxString("no value") : shown_value(*entry, shown, *da_cal),
                                  unit_empty ? wxString("no value")
                                             : shown_value(*entry, da_cal->setup_value(entry->field), *da_cal));
    }
    return lines;
}

void MyFrame::OnDiag(wxCommandEvent&)
{
    if (refuse_closed_port(nothing_sent))
        return;
    request_live_data(*da_s_thread);
    nbook->ChangeSelection(diag_page);
}

void MyFrame::OnSpy(wxCommandEvent&)
{
    nbook->ChangeSelection(spy_page);
}

void MyFrame::OnFreq(wxCommandEvent&)
{
    if (refuse_closed_port(nothing_sent))
        return;
    nbook->ChangeSelection(spy_page);
    da_s_thread->SerialOutAppend("~?\r\n");
    da_s_thread->SerialOutAppend("~FRQ\r\n");
}

// Picks take effect at the next Open; the open port is left alone.
void MyFrame::OnBaud(wxCommandEvent& event)
{
    nbook->spy_append("// Baud rate menu select (will take effect on next open)");
    if (const int rate = baud_of_menu_item(event.GetId()); rate != 0) {
        selected_baud = rate;
        rate_left_to_program = false;  // the operator's rate is held from now on
    }
}

void MyFrame::OnPort(wxCommandEvent& event)
{
    nbook->spy_append("// COM port menu select (will take effect on next open)");
    const int port = event.GetId() - ID_COM1;
    if (port >= 0 && port < 9)
        selected_port = static_cast<char>('1' + port);
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    wxMessageBox(wxString::Format("VENTRIX/MAVRODEK setup utility V %s\nrunning under %s.", app_version,
                                  wxGetOsDescription()),
                 "About QUORVEX-windows", wxOK | wxICON_INFORMATION, this);
}
