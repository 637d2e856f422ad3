// MyFrame: the Send command. Checks the form against the unit's rules, then
// writes the setup into the unit one block at a time, waiting for each to be
// reported written, and asks for the setup again so the form shows what the
// unit now holds.
#include <algorithm>
#include <memory>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "block_write.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "unit_rules.h"

namespace {

// The blocks in the order a round writes them: each with the "list" page
// row that shows it, and its name and range on the progress bar.
struct RoundStep {
    SetupBlock block;
    void (MyNotebook::*show)(wxString);
    const char* name;
    int progress_start;
    int progress_max;
};

// One setup-write block of a round: its line and its step.
struct WriteBlock {
    wxString line;
    const RoundStep* step;
};

const RoundStep round_steps[] = {
    {block_SETUP, &MyNotebook::set_eeset, "1st setup command", 0, 33},
    {block_SETUP2, &MyNotebook::set_eeset2, "2nd setup command", 34, 66},
    {block_SETUPD, &MyNotebook::set_eesetD, "3rd setup command", 67, 98},
};

// Whether a unit of the family has the block.
bool family_has_block(UnitFamily family, SetupBlock block)
{
    return block != block_SETUPD || has_fuel_block(family);
}

// Every block of the round, built from the form as it is when Send is
// given: a setup reply that refills the form while the round waits (a late
// answer to an earlier request) must not replace the operator's edits in the
// blocks still to go. Built under the model's lock (a builder reads
// has_OAT_cal).
std::vector<WriteBlock> blocks_from_form(const MyNotebook& nb, remcal& cal, UnitFamily family)
{
    const FieldValues values = nb.form_values();
    wxMutexLocker lock(cal.get_mutex());
    std::vector<WriteBlock> blocks;
    for (const RoundStep& step : round_steps) {
        if (family_has_block(family, step.block))
            blocks.push_back({cal.write_command(step.block, values), &step});
    }
    return blocks;
}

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

bool MyFrame::confirm_unit_on_line(wxProgressDialog& progress, int& progress_percent, const wxString& nothing_done)
{
    const wxString checking = "Checking that the unit on the line is the one read";
    // The bar stands above 0 so that the dialog counts the time waited.
    progress_percent = std::max(progress_percent, 1);
    // What the unit holds after an unfinished round is read first: the
    // unit is compared with that.
    if (!poll_link({progress, progress_percent, -1, 50, [this] { return !da_s_thread->quiet_read_pending(); },
                    [&] { return checking; }, nullptr}))
        return false;
    // Every answer still owed for an earlier request arrives before the
    // answer to this poll: only the check's own answers are compared.
    queue_round_poll(*da_s_thread);
    if (!wait_for_reply(progress, progress_percent, SerialThread::msg_ONLINE, -1, [&] { return checking; }))
        return false;
    da_s_thread->begin_unit_check();
    const bool answered = poll_link({progress, progress_percent, -1, 50,
                                     [this] { return da_s_thread->unit_check_answered(); },
                                     [&] { return checking; }, nullptr});
    if (!answered) {
        if (!stopped)
            da_s_thread->drop_unit_check();
        return false;
    }
    if (da_s_thread->end_unit_check())
        return true;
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

// The form's choices against the unit's rules, and its numbers against what
// the fuel block can carry: the box for the first that fails, ending in
// `nothing_done`; false when the form can go to the unit as it is.
bool MyFrame::refuse_form_for_unit(const UnitIdentity& unit, const wxString& nothing_done)
{
    const int lorout = nbook->get_lorOut();
    const int engine = nbook->get_engines();
    const int barotype = nbook->get_altim();
    const wxString refusal = programming_refusal(unit.family, unit.seq, lorout, engine, barotype);
    if (!refusal.empty()) {
        wxMessageBox(refusal, "Invalid selection", wxOK | wxICON_NONE, this);
        return true;
    }
    MyNotebook::ReportedNumbers reported{};
    {
        wxMutexLocker lock(da_cal->get_mutex());
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            ReportedNumber& number = reported[field_index(entry->field)];
            number.empty = da_cal->reported_empty(*entry);
            number.held = da_cal->setup_value(entry->field);
        }
    }
    // Read in part, "60,5" would go out as 60.0 and "abc" as 0; a value
    // wider than its field would make the unit refuse the whole block after
    // the others were written, and one finer than the unit keeps would be
    // stored as another.
    const wxString unsendable = has_fuel_block(unit.family) ? nbook->unsendable_number(reported) : wxString();
    if (!unsendable.empty()) {
        wxMessageBox(unsendable + "\n" + nothing_done, "Invalid number", wxOK | wxICON_NONE, this);
        return true;
    }
    return false;
}

void MyFrame::OnProgram(wxCommandEvent&)
{
    const wxString nothing_done = "Nothing has been sent to the unit.";
    if (refuse_for_unit_on_line(nothing_done, true))
        return;
    const UnitIdentity unit = unit_identity();
    if (refuse_form_for_unit(unit, nothing_done))
        return;
    const std::vector<WriteBlock> blocks = blocks_from_form(*nbook, *da_cal, unit.family);

    auto da_prog = std::make_unique<wxProgressDialog>("QUORVEX programming progress",
                                                      "The 1st setup command is being sent", 100, this,
                                                      wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    int progress_percent = 0;
    // The unit answering must be the one whose setup is on the form: a unit
    // changed at its connector leaves the port open. Its answers also
    // arrive after any "~WRITTEN" still owed for a cancelled round, so
    // that such an answer cannot confirm the first block.
    if (!confirm_unit_on_line(*da_prog, progress_percent, nothing_done))
        return;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const WriteBlock& block = blocks[i];
        (nbook->*block.step->show)(block.line);
        block_awaited = std::make_unique<BlockWrite>(*da_s_thread, block.line);
        const bool written = wait_for_written(da_prog.get(), block.step->name, block.step->progress_start,
                                                block.step->progress_max);
        if (stopped)
            return;  // the window is closing: the serial thread and its queue are gone
        if (!written) {
            // A block still waiting for the port must not go out later,
            // when nobody waits for its answer.
            block_awaited->withdraw();
            // The setup is read back whatever the third block's answer.
            if (i < 2) {
                // Blocks that went out may be stored in the unit: the model
                // learns what the unit holds now, so that Send can be given
                // again; the form keeps the operator's edits.
                if (i > 0 || block_awaited->is_out())
                    da_s_thread->read_setup_quietly();
                return;
            }
        }
    }
    queue_setup_request();
}

bool MyFrame::wait_for_written(wxProgressDialog* da_prog, const char* in_prefix, int da_start, int da_max)
{
    const wxString writing_suffix = " being saved by the unit";
    int progress_percent = da_start;
    wxString da_msg = wxString(in_prefix) + " sent to the unit";
    const auto reported = [this](SerialThread::MessageType type) { return block_awaited->answered(type); };
    return poll_link({*da_prog, progress_percent, da_max, 1000,
                      [&] { return reported(SerialThread::msg_WRITTEN); },
                      [&] {
                          if (reported(SerialThread::msg_WRITING))
                              da_msg = wxString(in_prefix) + writing_suffix;
                          return da_msg;
                      },
                      // Checked before "~WRITTEN": an error in the same second fails the block.
                      [&] {
                          if (!reported(SerialThread::msg_ERROR))
                              return false;
                          wxMessageBox("last command sent not recognized, retry", da_msg, wxOK | wxICON_NONE, this);
                          return true;
                      }});
}
