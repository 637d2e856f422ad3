// MyFrame: the connect sequence. It runs once, when the serial thread posts
// the new-unit command: the operator picks the port and rate, the thread
// opens the port and identifies the unit, and this only watches the reply
// flags, refuses unsupported software, and fits the form to the unit.
#include <algorithm>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "baud_dialog.h"
#include "main.h"
#include "my_frame.h"
#include "note_book.h"
#include "port_choice_dialog.h"
#include "port_listing.h"
#include "remcal.h"
#include "serial.h"
#include "settings_file.h"
#include "system_text.h"
#include "unit_rules.h"

namespace {

// What each COM port opens now, the settings file read afresh.
wxArrayString port_rows()
{
    wxArrayString rows;
    for (const std::string& row : port_choice_rows(com_routes(load_port_assignments()), scan_serial_devices()))
        rows.Add(system_text(row));
    return rows;
}

}  // namespace

int MyFrame::ComChoice()
{
    PortChoiceDialog choice(this,
                            "Ensure the unit is connected\nand powered on. Then select the\nCOM port which is "
                            "hooked to the unit",
                            "Select COM Port", port_rows, [this](wxWindow* over) { return assign_devices(over); });
    choice.SetSelection(2);
    if (choice.ShowModal() == wxID_OK)
        return choice.GetSelection();
    return -1;
}

// Sleeps on the GUI thread between polls of the link, repainting every
// 50 ms (so a progress bar shows the value just given) without taking the
// operator's input. A window going meanwhile ends the sleep.
void MyFrame::sleep_painting(int ms)
{
    for (int slept = 0; slept < ms && !stopped; slept += 50) {
        wxMilliSleep(static_cast<unsigned long>(std::min(50, ms - slept)));
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
    }
}

// The port phase's pause: then applies what the serial thread handed over
// meanwhile, an open-failure question among it.
void MyFrame::pause_for_link(int ms)
{
    sleep_painting(ms);
    if (!stopped)
        apply_link_changes();
}

// A wait of the connect sequence (and Send's wait for its poll's answer):
// polls every 50 ms until the reply of `type` has arrived, the bar rising by
// 2 up to just past `cap` (a negative cap holds it still). False when the
// operator cancelled (or the window is going).
bool MyFrame::wait_for_reply(wxProgressDialog& da_prog, int& progress_percent, int type, int cap,
                             const std::function<wxString()>& message, const std::function<bool()>& failed)
{
    return poll_link({da_prog, progress_percent, cap + 1, 50, [this, type] { return da_s_thread->got_msg_type(type); },
                      message, failed});
}

bool MyFrame::poll_link(const LinkWait& wait)
{
    for (;;) {
        apply_link_changes();
        if (stopped)
            return false;
        if (wait.arrived())
            return true;
        if (!wait.progress.Update(wait.progress_percent, wait.message()))
            return false;
        if (wait.progress_percent < wait.raise_below)
            wait.progress_percent += 2;
        sleep_painting(wait.poll_ms);
        if (wait.failed_after_sleep) {
            apply_link_changes();
            if (stopped || wait.failed_after_sleep())
                return false;
        }
    }
}

void MyFrame::OnNewUnit(wxCommandEvent&)
{
    connecting = true;
    struct Ended {
        bool& flag;
        ~Ended() { flag = false; }
    } ended{connecting};
    for (;;) {
        if (!open_chosen_port())
            return;
        const Connected how = follow_identification();
        if (how == Connected::port_lost) {
            // Given up at a failed reopen, or the adapter pulled out: nothing
            // would reopen the port while the progress dialog is up.
            nbook->spy_append("// port lost while connecting: choose the port again");
            continue;
        }
        if (how == Connected::identified) {
            adapt_form_to_unit();
            // Port > Open then reopens the port and rate the unit answered on.
            rate_left_to_program = baudRate < 0;
            mark_port_in_use(static_cast<char>(portNumber), da_s_thread->get_baud());
        } else if (!stopped) {
            Close(true);
        }
        return;
    }
}

bool MyFrame::open_chosen_port()
{
    bool got_port = false;
    while (!got_port) {
        const int da_COM = ComChoice();
        if (stopped)
            return false;  // the window is going: the serial thread has gone
        if (da_COM == -1) {
            wxMessageBox("Unable select COM port, aborting!", "COM port select failure!", wxOK | wxICON_NONE, this);
            Close(true);
            return false;
        }
        portNumber = da_COM + 49;
        {
            baud_dialog dlg(this);
            dlg.ShowModal();
        }
        if (stopped)
            return false;
        // One request per round, watched until the thread has carried it
        // out: its port operations are bounded, and a port that cannot open
        // is asked about again at each OK. When the operator gives it up
        // (Cancel), the port choice comes back.
        da_s_thread->RequestOpen(static_cast<char>(portNumber), baudRate);
        while (da_s_thread->is_open_request_pending()) {
            pause_for_link(50);
            if (stopped)
                return false;
        }
        got_port = da_s_thread->is_port_open();
    }
    return true;
}

bool MyFrame::port_lost_while_connecting() const
{
    // While it searches for the rate the query reopens the port itself
    // (asking about a failed open); in any other state nothing reopens it.
    return !da_s_thread->is_port_open() && !da_s_thread->is_open_request_pending() &&
           (!da_s_thread->is_in_unit_query() || da_s_thread->get_query_state() != SerialThread::q_ONLINE);
}

MyFrame::Connected MyFrame::follow_identification()
{
    wxProgressDialog da_prog("QUORVEX connection progress", "Identifying unit baud rate", 100, this,
                             wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    int progress_percent = 1;

    // The version checks run between the version reply and the setup.
    auto refused = [&] {
        const wxString refusal = check_unit_software();
        if (refusal.empty())
            return false;
        wxMessageBox(refusal, "Software version message", wxOK | wxICON_NONE, &da_prog);
        return true;
    };

    // While the thread searches for the unit's rate, wait A shows the rate
    // being tried.
    auto looking_online = [this] { return wxString::Format("Looking for unit ONLINE @ %d", da_s_thread->get_baud()); };
    auto looking_for = [this](const char* what) {
        return [this, what] { return wxString(what) + last_input_line; };
    };
    const auto lost = [this] { return port_lost_while_connecting(); };
    if (!wait_for_reply(da_prog, progress_percent, SerialThread::msg_ONLINE, 19, looking_online, lost) ||
        !wait_for_reply(da_prog, progress_percent, SerialThread::msg_VERSION, 39,
                        looking_for("Looking for unit version: "), lost) ||
        refused() ||
        !wait_for_reply(da_prog, progress_percent, SerialThread::msg_SETUP, 59,
                        looking_for("Looking for unit config: "), lost) ||
        !wait_for_reply(da_prog, progress_percent, SerialThread::msg_SETUP2, 79,
                        looking_for("Looking for unit config-2: "), lost))
        return !stopped && port_lost_while_connecting() ? Connected::port_lost : Connected::ended;
    return Connected::identified;
}

wxString MyFrame::check_unit_software()
{
    const UnitIdentity unit = unit_identity();
    const wxString refusal = software_refusal(unit.family, unit.seq, unit.rev);
    da_s_thread->unit().software_checked(refusal);
    return refusal;
}

// After every later open the serial thread identifies the unit again; its
// software is checked here as at start-up. A refused unit is not ended with
// the program: the port is closed, so nothing more is sent to it, and the
// technician may plug in the next unit and open the port again.
void MyFrame::OnUnitVersion(wxCommandEvent&)
{
    if (connecting || stopped)
        return;
    const unsigned on_line = da_s_thread->connection();
    if (da_s_thread->identified_connection() != on_line)
        return;  // a version line of an earlier connection, shown late
    const wxString refusal = check_unit_software();
    if (refusal.empty())
        return;
    da_s_thread->close_port();
    nbook->spy_append("// unit refused: port closed");
    wxMessageBox(refusal, "Software version message", wxOK | wxICON_NONE, this);
}

// Only what the unit has stays on the form: the last five airframes for
// software 0.85 and later, "No fuel" for VENTRIX units, the calibration
// choices for units whose setup carries them.
void MyFrame::adapt_form_to_unit()
{
    const UnitIdentity unit = unit_identity();
    nbook->fit_to_unit(form_offer(unit.family, unit.seq, unit.rev, unit.has_OAT_cal));
}
