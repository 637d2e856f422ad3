// MyFrame: the Send command. Checks the form against the unit's rules, then
// writes the setup into the unit one block at a time, waiting for each to be
// reported written, and asks for the setup again so the form shows what the
// unit now holds.
#include <algorithm>
#include <memory>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "setup_check.h"
#include "unit_rules.h"
#include "write_round.h"

namespace {

// How the window shows each block of a round: the "list" page row that
// shows its line, and its name and range on the progress bar.
struct BlockShown {
    void (MyNotebook::*show)(wxString);
    const char* name;
    int progress_start;
    int progress_max;
};

const BlockShown block_shown[setup_block_count] = {
    {&MyNotebook::set_eeset, "1st setup command", 0, 33},
    {&MyNotebook::set_eeset2, "2nd setup command", 34, 66},
    {&MyNotebook::set_eesetD, "3rd setup command", 67, 98},
};

}  // namespace

// Only a unit identified on the present connection, whose every setup block
// has been read since, is written or reported: otherwise the form and the
// model may hold another unit's setup, or values never read from this one.
// `nothing_done` ends each box: what the command did not do.
bool MyFrame::refuse_for_unit_on_line(const wxString& nothing_done, bool needs_port)
{
    const unsigned on_line = da_s_thread->connection();
    const UnitIdentity unit = unit_identity();
    if (refused_connection == on_line) {
        wxMessageBox(software_refusal(unit.family, unit.seq, unit.rev), "Software version message",
                     wxOK | wxICON_NONE, this);
        return true;
    }
    if (needs_port && refuse_closed_port(nothing_done))
        return true;
    if (checked_connection != on_line || da_s_thread->identified_connection() != on_line) {
        const wxString refused_line = da_s_thread->refused_version_line();
        if (!refused_line.empty()) {
            wxMessageBox(wxString::Format("The unit's version line could not be understood:\n\"%s\"\n"
                                          "Its family and software are unknown, so this program can neither "
                                          "write its setup nor print its report.\n",
                                          refused_line) +
                             nothing_done,
                         "Unit not identified", wxOK | wxICON_NONE, this);
            return true;
        }
        if (da_s_thread->is_in_unit_query() && da_s_thread->is_port_open()) {
            // The operator's edits stay if it turns out to be the unit read.
            wxMessageBox("The unit on the line is being identified: its version and setup are being read.\n"
                         "Wait until the status line says so, then try again.\n" +
                             nothing_done,
                         "Unit not identified", wxOK | wxICON_NONE, this);
            return true;
        }
        wxMessageBox("The unit on the line has not been identified: its version and setup\n"
                     "have not been read from it since the port was opened or another unit answered.\n"
                     "Request (Alt-Q) reads them.\n" +
                         nothing_done,
                     "Unit not identified", wxOK | wxICON_NONE, this);
        return true;
    }
    const char* unread = nullptr;
    {
        wxMutexLocker lock(da_cal->get_mutex());
        for (int block = 0; block < setup_block_count && unread == nullptr; ++block) {
            if (family_has_block(unit.family, SetupBlock(block)) && !da_cal->setup_block_read(SetupBlock(block)))
                unread = block_info(SetupBlock(block)).name;
        }
    }
    if (unread != nullptr) {
        wxMessageBox(wxString::Format("The unit's %s block has not been read from this unit,\n"
                                      "so the form may hold values that are not the unit's.\n"
                                      "Request (Alt-Q) reads the setup again.\n",
                                      unread) +
                         nothing_done,
                     "Setup not read", wxOK | wxICON_NONE, this);
        return true;
    }
    return false;
}

bool MyFrame::refuse_closed_port(const wxString& nothing_done)
{
    if (da_s_thread->is_port_open())
        return false;
    wxMessageBox("The COM port is closed: nothing can reach the unit.\n"
                 "Open it with Port > Open.\n" +
                     nothing_done,
                 "Port closed", wxOK | wxICON_NONE, this);
    return true;
}

bool MyFrame::confirm_unit_on_line(wxProgressDialog& progress, const wxString& nothing_done)
{
    WriteRound check(*da_s_thread, {});
    return run_round(check, progress, nothing_done);
}

bool MyFrame::run_round(WriteRound& round, wxProgressDialog& progress, const wxString& nothing_done)
{
    const wxString checking = "Checking that the unit on the line is the one read";
    // The bar stands above 0 while the unit is checked, so that the dialog
    // counts the time waited; each block then raises it by 2 a second
    // within its range.
    int progress_percent = 1;
    int raise_below = -1;
    std::size_t blocks_shown = 0;
    wxString message = checking;
    for (;;) {
        apply_link_changes();
        if (stopped)
            return false;  // the window is closing: the serial thread and its queue are gone
        if (round.advance())
            break;
        const bool writing = round.stage() == WriteRound::Stage::writing;
        if (writing && round.awaited_place() + 1 > blocks_shown) {
            blocks_shown = round.awaited_place() + 1;
            const BlockShown& shown = block_shown[round.awaited().block];
            (nbook->*shown.show)(round.awaited().line);
            progress_percent = shown.progress_start;
            raise_below = shown.progress_max;
        }
        if (writing) {
            const BlockShown& shown = block_shown[round.awaited().block];
            message = wxString(shown.name) + (round.block_being_saved() ? " being saved by the unit" : " sent to the unit");
        }
        if (!progress.Update(progress_percent, message)) {
            // The window may have begun to close during the update: the
            // serial thread is then gone.
            if (stopped)
                return false;
            round.abandon();
            round.read_back();
            return false;
        }
        if (progress_percent < raise_below)
            progress_percent += 2;
        sleep_painting(writing ? 1000 : 50);
    }
    const RoundResult& result = round.result();
    if (result.end == RoundEnd::refused) {
        wxMessageBox("last command sent not recognized, retry", message, wxOK | wxICON_NONE, this);
        if (stopped)
            return false;
    }
    // Once the operator has been told: what the unit holds now.
    round.read_back();
    if (result.end == RoundEnd::refused)
        return false;
    if (result.end != RoundEnd::other_unit)
        return result.end == RoundEnd::done;
    // A version line that does not read is told as such, quoted.
    if (!da_s_thread->refused_version_line().empty())
        return !refuse_for_unit_on_line(nothing_done);
    wxMessageBox("The unit on the line is not the one whose setup the form shows:\n"
                 "its version or its stored setup differs from what was read from it.\n"
                 "Request (Alt-Q) reads the unit on the line; until then the form keeps what it shows.\n" +
                     nothing_done,
                 "Another unit on the line", wxOK | wxICON_NONE, this);
    return false;
}

// The form's choices against the unit's rules, then its numbers as typed
// against what the fuel block can carry: the first that fails.
SetupRefusal MyFrame::form_refusal() const
{
    const FieldValues values = nbook->form_values();
    SetupTarget unit;
    MyNotebook::ReportedNumbers reported{};
    {
        wxMutexLocker lock(da_cal->get_mutex());
        unit = setup_target_of_unit(*da_cal);
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            ReportedNumber& number = reported[field_index(entry->field)];
            number.empty = da_cal->reported_empty(*entry);
            number.held = da_cal->setup_value(entry->field);
        }
    }
    SetupRefusal refusal = selection_refusal(values, unit);
    if (refusal.refused() || !has_fuel_block(unit.family))
        return refusal;
    // Read in part, "60,5" would go out as 60.0 and "abc" as 0; a value
    // wider than its field would make the unit refuse the whole block after
    // the others were written, and one finer than the unit keeps would be
    // stored as another.
    return nbook->unsendable_number(reported);
}

bool MyFrame::refuse_form_for_unit(const wxString& nothing_done)
{
    const SetupRefusal refusal = form_refusal();
    if (refusal.rule == SetupRefusal::Rule::selection)
        wxMessageBox(refusal.text, "Invalid selection", wxOK | wxICON_NONE, this);
    else if (refusal.refused())
        wxMessageBox(refusal.text + "\n" + nothing_done, "Invalid number", wxOK | wxICON_NONE, this);
    return refusal.refused();
}

void MyFrame::OnProgram(wxCommandEvent&)
{
    const wxString nothing_done = "Nothing has been sent to the unit.";
    if (refuse_for_unit_on_line(nothing_done, true))
        return;
    if (refuse_form_for_unit(nothing_done))
        return;
    const UnitIdentity unit = unit_identity();
    // Built from the form as it is when Send is given: a setup reply that
    // refills the form while the round waits (a late answer to an earlier
    // request) must not replace the operator's edits in the blocks still
    // to go.
    WriteRound round(*da_s_thread, round_blocks(*da_cal, unit.family, nbook->form_values()));
    auto da_prog = std::make_unique<wxProgressDialog>("QUORVEX programming progress",
                                                      "The 1st setup command is being sent", 100, this,
                                                      wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    run_round(round, *da_prog, nothing_done);
    last_round = round.result();
}
