// MyFrame: the connect sequence. It runs once, when the serial thread posts
// the new-unit command: the operator picks the port and rate, the thread
// opens the port and identifies the unit, and this only watches the reply
// flags, refuses unsupported software, and fits the form to the unit.
#include <algorithm>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "baud_dialog.h"
#include "identify_round.h"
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

namespace {

// What the connect sequence shows while the identification waits at a
// stage, and the bar's cap there (it rises by 2 while at most the cap).
struct StageShown {
    wxString message;
    int cap;
};

}  // namespace

MyFrame::Connected MyFrame::follow_identification()
{
    wxProgressDialog da_prog("QUORVEX connection progress", "Identifying unit baud rate", 100, this,
                             wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    int progress_percent = 1;
    IdentifyRound round(*da_s_thread, IdentifyRound::Options());
    // While the thread searches for the unit's rate, the first wait shows
    // the rate being tried.
    const auto shown = [&]() -> StageShown {
        switch (round.stage()) {
        case IdentifyRound::Stage::online:
            return {wxString::Format("Looking for unit ONLINE @ %d", da_s_thread->get_baud()), 19};
        case IdentifyRound::Stage::version: return {"Looking for unit version: " + last_input_line, 39};
        case IdentifyRound::Stage::setup:
            if (round.awaited_block() == block_SETUP)
                return {"Looking for unit config: " + last_input_line, 59};
            return {"Looking for unit config-2: " + last_input_line, 79};
        case IdentifyRound::Stage::ended: break;
        }
        return {wxString(), 79};
    };
    for (;;) {
        apply_link_changes();
        if (stopped)
            return Connected::ended;
        if (round.advance())
            break;
        const StageShown now = shown();
        if (!da_prog.Update(progress_percent, now.message))
            return Connected::ended;
        if (progress_percent <= now.cap)
            progress_percent += 2;
        sleep_painting(50);
    }
    switch (round.end()) {
    case IdentifyRound::End::identified: return Connected::identified;
    case IdentifyRound::End::port_lost: return Connected::port_lost;
    case IdentifyRound::End::software_refused:
        // The version checks run between the version reply and the setup.
        wxMessageBox(round.refusal(), "Software version message", wxOK | wxICON_NONE, &da_prog);
        return Connected::ended;
    case IdentifyRound::End::version_unread:
    case IdentifyRound::End::running: break;
    }
    return Connected::ended;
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
