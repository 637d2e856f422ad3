// MyFrame: the Send command. Checks the form against the unit's rules, then
// writes the setup into the unit one block at a time, waiting for each to be
// reported written, and asks for the setup again so the form shows what the
// unit now holds.
#include <algorithm>
#include <memory>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "block_reading.h"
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

bool MyFrame::show_refusal(const UnitRefusal& refusal)
{
    if (!refusal.refused())
        return false;
    wxMessageBox(refusal.text, refusal.caption, wxOK | wxICON_NONE, this);
    return true;
}

bool MyFrame::refuse_closed_port(const wxString& nothing_done)
{
    if (da_s_thread->is_port_open())
        return false;
    return show_refusal(da_s_thread->unit().write_refusal(false, false, nothing_done));
}

bool MyFrame::unit_being_identified() const
{
    return da_s_thread->identifying();
}

bool MyFrame::refuse_to_write(const wxString& nothing_done)
{
    return show_refusal(
        da_s_thread->unit().write_refusal(da_s_thread->is_port_open(), unit_being_identified(), nothing_done));
}

namespace {

// "the 1st setup command", "the 1st and 2nd setup commands"; with a
// capital at the beginning of a sentence.
wxString commands_named(const std::vector<SetupBlock>& blocks, bool capital = false)
{
    static const char* const ordinals[setup_block_count] = {"1st", "2nd", "3rd"};
    wxString names;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            names += i + 1 == blocks.size() ? " and " : ", ";
        names += ordinals[blocks[i]];
    }
    return (capital ? "The " : "the ") + names + (blocks.size() > 1 ? " setup commands" : " setup command");
}

}  // namespace

wxString MyFrame::not_held_text(const RoundResult& result) const
{
    wxString text;
    for (const SetupField field : result.not_held) {
        const SetupFieldInfo& entry = field_info(field);
        wxString caption = wxString(entry.form.caption != nullptr ? entry.form.caption : entry.name).Trim(false);
        text += wxString::Format("\n    %s: sent %s, the unit holds %s", caption,
                                 shown_value(entry, result.sent, *da_cal), shown_value(entry, result.held, *da_cal));
    }
    return text;
}

void MyFrame::tell_round_end(const RoundResult& result, const wxString& nothing_done)
{
    const wxString saved = result.saved.empty()
                               ? wxString("No setup command was saved and read back as sent.")
                               : "Saved and read back as sent: " + commands_named(result.saved, true) + ".";
    const wxString not_sent = result.not_sent.empty()
                                  ? wxString()
                                  : "\nNot sent: " + commands_named(result.not_sent, true) + ".";
    switch (result.end) {
    case RoundEnd::done:
        wxMessageBox("The unit holds the setup sent: each setup command was read back from the unit after it was "
                     "written, and the form shows what the unit holds.",
                     "Setup sent", wxOK | wxICON_INFORMATION, this);
        return;
    case RoundEnd::not_kept:
        wxMessageBox(wxString::Format("The unit %s %s saved, %s read back it does not hold what was sent:",
                                      result.failed_reported_saved ? "reported" : "did not report",
                                      commands_named({result.failed}),
                                      result.failed_reported_saved ? "but" : "and") +
                         not_held_text(result) + "\n" + saved + not_sent +
                         "\nThe form keeps the values sent: Send writes them again.",
                     "Setup not kept", wxOK | wxICON_WARNING, this);
        return;
    case RoundEnd::port_lost: {
        wxString out;
        if (result.failed_went_out)
            out = wxString::Format("%s went out; the unit %s it saved.\n",
                                   commands_named({result.failed}, true),
                                   result.failed_reported_saved ? "reported" : "had not reported");
        wxMessageBox("The COM port closed during Send: the serial device has gone.\n" +
                         (result.saved.empty() && !result.failed_went_out ? wxString("Nothing had been sent to the unit.")
                                                                          : saved + "\n" + out) +
                         "Once the adapter is back, Port > Open reads the unit again; Request (Alt-Q) reads what it "
                         "holds.",
                     "Port closed", wxOK | wxICON_WARNING, this);
        return;
    }
    case RoundEnd::other_unit:
        if (!da_s_thread->refused_version_line().empty()) {
            // A version line that does not read is told as such, quoted.
            show_refusal(da_s_thread->unit().write_refusal(true, false, nothing_done));
            return;
        }
        if (result.saved.empty() && !result.failed_went_out) {
            wxMessageBox("The unit on the line is not the one whose setup the form shows:\n"
                         "its version or its stored setup differs from what was read from it.\n"
                         "Request (Alt-Q) reads the unit on the line; until then the form keeps what it shows.\n" +
                             nothing_done,
                         "Another unit on the line", wxOK | wxICON_NONE, this);
            return;
        }
        wxMessageBox("The unit on the line changed during Send: it no longer answers as the unit read.\n" +
                         (result.saved.empty() ? wxString()
                                               : "Before that was seen, the unit on the line saved and read back as "
                                                 "sent: " + commands_named(result.saved) + ".\n") +
                         (result.failed_went_out
                              ? commands_named({result.failed}, true) + " went to the unit now on the line.\n"
                              : wxString()) +
                         (result.not_sent.empty() ? wxString() : "Not sent: " + commands_named(result.not_sent) + ".\n") +
                         "Request (Alt-Q) reads the unit on the line; until then the form keeps what it shows.",
                     "Another unit on the line", wxOK | wxICON_WARNING, this);
        return;
    case RoundEnd::refused:
    case RoundEnd::abandoned:
    case RoundEnd::silent:
    case RoundEnd::running: return;
    }
}

bool MyFrame::run_round(WriteRound& round, wxProgressDialog& progress)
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
        const WriteRound::Stage stage = round.stage();
        const bool block_stage = stage == WriteRound::Stage::writing || stage == WriteRound::Stage::verifying;
        if (block_stage && round.awaited_place() + 1 > blocks_shown) {
            blocks_shown = round.awaited_place() + 1;
            const BlockShown& shown = block_shown[round.awaited().block];
            (nbook->*shown.show)(round.awaited().line);
            progress_percent = shown.progress_start;
            raise_below = shown.progress_max;
        }
        if (block_stage) {
            const wxString name = block_shown[round.awaited().block].name;
            if (stage == WriteRound::Stage::verifying)
                message = "Reading back the " + name + " from the unit";
            else
                message = name + (round.block_being_saved() ? " being saved by the unit" : " sent to the unit");
        } else {
            message = checking;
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
        // A unit checked is written at once: the unit on the line has the
        // least time to change between its answers and the block.
        sleep_painting(stage == WriteRound::Stage::writing ? 1000 : 10);
    }
    const RoundResult& result = round.result();
    if (result.end == RoundEnd::refused) {
        wxMessageBox("last command sent not recognized, retry", message, wxOK | wxICON_NONE, this);
        if (stopped)
            return false;
    }
    // What the unit holds, before the operator is told: the form shows it
    // when every block went in.
    round.read_back();
    if (result.read_back == ReadBack::form) {
        // Whether it is done is read before the changes are applied: the
        // serial thread may hand the form's fields over just before it says
        // so, and the box must find them on the form.
        while (!stopped) {
            const bool done = round.read_back_done();
            apply_link_changes();
            if (done)
                break;
            sleep_painting(50);
        }
        if (stopped)
            return false;
    }
    return result.end == RoundEnd::done;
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
    if (refuse_to_write(nothing_done))
        return;
    if (refuse_form_for_unit(nothing_done))
        return;
    const UnitIdentity unit = unit_identity();
    // Built from the form as it is when Send is given: a setup reply that
    // refills the form while the round waits (a late answer to an earlier
    // request) must not replace the operator's edits in the blocks still
    // to go.
    const FieldValues values = nbook->form_values();
    WriteRound round(*da_s_thread, round_blocks(*da_cal, unit.family, values), values);
    auto da_prog = std::make_unique<wxProgressDialog>("QUORVEX programming progress",
                                                      "The 1st setup command is being sent", 100, this,
                                                      wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    run_round(round, *da_prog);
    last_round = round.result();
    // The operator is told once the progress dialog has gone.
    da_prog.reset();
    if (!stopped)
        tell_round_end(last_round, nothing_done);
}
