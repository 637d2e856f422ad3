// BenchSession: writing a setup file into the unit through the same round
// as the window's Send, and reading the setup back to say what the unit
// holds.
#include <wx/thread.h>

#include "bench_session.h"
#include "block_reading.h"
#include "exit_status.h"
#include "remcal.h"
#include "setup_check.h"
#include "write_round.h"

namespace {

std::string text_of(const wxString& text)
{
    return text.ToStdString(wxConvISO8859_1);
}

// A field's value in a block read back, as a setup file holds it.
std::string held_text(const BlockReading& reading, SetupField field)
{
    if (!reading.read || (reading.unread & field_bit(field_info(field))) != 0)
        return "no value";
    return std::to_string(reading.values[field_index(field)]);
}

// "the SETUP block", "the SETUP and SETUP2 blocks".
std::string blocks_named(const std::vector<SetupBlock>& blocks)
{
    std::string names;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            names += i + 1 == blocks.size() ? " and " : ", ";
        names += block_info(blocks[i]).name;
    }
    return "the " + names + (blocks.size() > 1 ? " blocks" : " block");
}

}  // namespace

BenchOutcome BenchSession::write_setup(const SetupFile& file)
{
    const BenchOutcome refused = refusal_of(file);
    if (!refused.ok())
        return refused;
    // The session has waited for the unit to be read whole (read_setup):
    // the round waits for the last step of the query itself.
    const UnitRefusal unit_refusal =
        link.unit().write_refusal(link.is_port_open(), false, "Nothing has been sent to the unit.");
    if (unit_refusal.refused())
        return {exit_unit, text_of(unit_refusal.text)};
    const FieldValues values = form_values_of_file(file);
    round = std::make_unique<WriteRound>(link, round_blocks(cal, file.family, values), values);
    const Waited how = run_round();
    const RoundResult& result = round->result();
    BenchOutcome outcome;
    switch (result.end) {
    case RoundEnd::done: return {};
    case RoundEnd::running:
    case RoundEnd::silent:
    case RoundEnd::abandoned: outcome = failed(how, given_up_waiting_for, limits.block_written_ms); break;
    case RoundEnd::port_lost:
        outcome = failed(Waited::port_closed, awaited_in_round(), limits.block_written_ms);
        break;
    case RoundEnd::other_unit:
        if (result.saved.empty() && !result.failed_went_out)
            return {exit_unit, "another unit answers on the line: its version or its stored setup differs from what "
                               "was read from it. Nothing has been sent to the unit."};
        return {exit_unit, "another unit answers on the line since the write began" +
                               std::string(result.failed_went_out ? ", and the " + std::string(block_info(result.failed).name) +
                                                                         " block went to it"
                                                                  : std::string()) +
                               ". " + (result.saved.empty() ? std::string("No block was saved")
                                                            : "The unit read holds " + blocks_named(result.saved) +
                                                                  " as the file has it") +
                               "; nothing more was sent."};
    case RoundEnd::refused:
        outcome = {exit_unit, "the unit answered \"~ERROR\" to the " + std::string(block_info(result.failed).name) +
                                  " block" + (result.not_sent.empty() ? "" : "; the blocks after it were not sent")};
        break;
    case RoundEnd::not_kept: {
        outcome = {exit_unit, "the unit " +
                                  std::string(result.failed_reported_saved ? "reported the " : "did not report the ") +
                                  block_info(result.failed).name + " block saved" +
                                  (result.failed_reported_saved ? " but does not hold it as sent:"
                                                                : " and does not hold it as sent:")};
        for (const SetupField field : result.not_held) {
            const SetupFieldInfo& entry = field_info(field);
            outcome.message += "\n  " + std::string(entry.file_key != nullptr ? entry.file_key : entry.name) +
                               ": file " + held_text(result.sent, field) + ", unit " + held_text(result.held, field);
        }
        if (!result.not_sent.empty())
            outcome.message += "\nThe blocks after it were not sent.";
        if (!result.saved.empty())
            outcome.message += "\nThe unit holds " + blocks_named(result.saved) + " as the file has it.";
        return outcome;
    }
    }
    if (result.read_back == ReadBack::none)
        return outcome;
    if (!result.saved.empty())
        outcome.message += std::string(outcome.ok() ? "" : "\n") + "The unit holds " + blocks_named(result.saved) +
                           " as the file has it.";
    if (how == Waited::stopped)
        finish_saving();
    // Nothing can be read from a port that has gone.
    const bool can_read = (how == Waited::arrived || how == Waited::timed_out) && result.end != RoundEnd::port_lost &&
                          link.is_port_open();
    return read_back(file, outcome, can_read);
}

// Stopped while the unit may be saving a block: the port stays open until
// it is done (or has had its write time), so that the next program on the
// line does not ask it for its setup halfway through.
void BenchSession::finish_saving()
{
    if (!link.unit().write_outstanding())
        return;
    progress("waiting for the unit to finish saving the block");
    Wait saving{[this] { return !link.unit().write_outstanding(); }, UnitOnLine::write_limit_ms, true, nullptr};
    saving.through_stop = true;
    wait(saving);
}

const RoundResult* BenchSession::round_result() const
{
    return round ? &round->result() : nullptr;
}

// What the window refuses before its Send, for the file's values on the
// unit on the line.
BenchOutcome BenchSession::refusal_of(const SetupFile& file) const
{
    SetupRefusal refusal;
    {
        wxMutexLocker lock(cal.get_mutex());
        refusal = setup_refusal(file, setup_target_of_unit(cal), cal);
    }
    if (refusal.refused())
        return {exit_usage, text_of(refusal.text) + "\nNothing has been sent to the unit."};
    return {};
}

// Waits for each step of the round in turn, each within the round's time
// limit; a wait that ends otherwise gives the round up there.
BenchSession::Waited BenchSession::run_round()
{
    for (;;) {
        const WriteRound::Stage stage = round->stage();
        const std::size_t place = stage == WriteRound::Stage::writing ? round->awaited_place() : 0;
        progress(awaited_in_round());
        const auto moved_on = [&] {
            return round->advance() || round->stage() != stage ||
                   (stage == WriteRound::Stage::writing && round->awaited_place() != place);
        };
        const Waited how = wait({moved_on, limits.block_written_ms, true, nullptr});
        if (how != Waited::arrived) {
            given_up_waiting_for = awaited_in_round();
            round->abandon();
            return how;
        }
        if (round->stage() == WriteRound::Stage::ended)
            return how;
    }
}

std::string BenchSession::awaited_in_round() const
{
    switch (round->stage()) {
    case WriteRound::Stage::settling: return "the first reading of the setup to end";
    case WriteRound::Stage::polling: return "the unit's answer to the online poll before writing";
    case WriteRound::Stage::checking: return "the unit's version and setup, to check it is the unit read";
    case WriteRound::Stage::writing:
        return "the unit to report the " + std::string(block_info(round->awaited().block).name) + " block saved";
    case WriteRound::Stage::verifying:
        return "the unit's " + std::string(block_info(round->awaited().block).name) + " block, read back after the write";
    case WriteRound::Stage::ended: break;
    }
    // Given up: what it was waiting for when it was.
    const RoundResult& result = round->result();
    if (result.failed != setup_block_count)
        return "the unit to report the " + std::string(block_info(result.failed).name) + " block saved";
    return "the unit to answer before writing";
}

// After a round that ended with a block out and not read back, the quiet
// read of it: the operator learns what the unit now holds, compared with
// the file. `can_read`: the port is open and the operator has not stopped.
BenchOutcome BenchSession::read_back(const SetupFile& file, BenchOutcome outcome, bool can_read)
{
    const std::string not_read_back = "\nThe unit may now hold part of the file, and its setup could not be read back";
    const std::string read_again = ". Write the file again, or read the unit.";
    if (!can_read) {
        outcome.message += not_read_back + read_again;
        return outcome;
    }
    progress("reading the setup back");
    round->read_back();
    const Waited how = wait({[this] { return round->read_back_done(); }, limits.reply_ms, true, nullptr});
    if (how != Waited::arrived) {
        const BenchOutcome not_read = failed(how, "the setup read back", limits.reply_ms);
        outcome.message += not_read_back + " (" + not_read.message + ")" + read_again;
        return outcome;
    }
    std::string differences;
    std::vector<SetupBlock> as_file;
    {
        wxMutexLocker lock(cal.get_mutex());
        const std::vector<SetupField> differing = fields_differing(file, cal);
        for (const SetupBlock block : family_blocks(file.family)) {
            std::string in_block;
            for (const SetupField field : differing) {
                if (field_info(field).write.block != block)
                    continue;
                in_block += "\n  " + std::string(field_info(field).file_key) + ": file " +
                            std::to_string(file.values[field_index(field)]) + ", unit " +
                            std::to_string(cal.setup_value(field));
            }
            if (in_block.empty())
                as_file.push_back(block);
            differences += in_block;
        }
    }
    outcome.message += "\nRead back, the unit now holds ";
    outcome.message += as_file.empty() ? "none of the file's blocks" : blocks_named(as_file) + " as the file has it";
    if (!differences.empty())
        outcome.message += ", and differs from the file in:" + differences;
    else
        outcome.message += ".";
    return outcome;
}
