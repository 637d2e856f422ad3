// BenchSession: writing a setup file into the unit through the same round
// as the window's Send, and reading the setup back to say what the unit
// holds.
#include <wx/thread.h>

#include "bench_session.h"
#include "exit_status.h"
#include "remcal.h"
#include "setup_check.h"
#include "write_round.h"

namespace {

std::string text_of(const wxString& text)
{
    return text.ToStdString(wxConvISO8859_1);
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
    round = std::make_unique<WriteRound>(link, round_blocks(cal, file.family, form_values_of_file(file)));
    // The values held from before the round are not taken for those read
    // back: a read-back reply that does not read leaves its block unread.
    round->before_read_back([this] { link.forget_setup(); });
    const Waited how = run_round();
    const RoundResult& result = round->result();
    BenchOutcome outcome;
    switch (result.end) {
    case RoundEnd::running:
    case RoundEnd::abandoned: outcome = failed(how, awaited_in_round(), limits.block_written_ms); break;
    case RoundEnd::other_unit:
        return {exit_unit, "another unit answers on the line: its version or its stored setup differs from what "
                           "was read from it. Nothing has been sent to the unit."};
    case RoundEnd::refused:
        outcome = {exit_unit, "the unit answered \"~ERROR\" to the " + std::string(block_info(result.failed).name) +
                                  " block" + (result.not_sent.empty() ? "" : "; the blocks after it were not sent")};
        break;
    case RoundEnd::done: break;
    }
    if (result.read_back == ReadBack::none)
        return outcome;
    if (!result.saved.empty())
        outcome.message += std::string(outcome.ok() ? "" : "\n") + "The unit reported " + blocks_named(result.saved) +
                           " saved.";
    return read_back(file, outcome, how == Waited::arrived || how == Waited::timed_out);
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
    case WriteRound::Stage::ended: break;
    }
    // Given up: what it was waiting for when it was.
    const RoundResult& result = round->result();
    if (result.failed != setup_block_count)
        return "the unit to report the " + std::string(block_info(result.failed).name) + " block saved";
    return "the unit to answer before writing";
}

// The setup the round's end asked for, once it has come, compared with the
// file block by block: after a round that wrote every block, a difference
// fails it; after one that did not, the operator learns what the unit now
// holds. `can_read`: the port is open and the operator has not stopped.
BenchOutcome BenchSession::read_back(const SetupFile& file, BenchOutcome outcome, bool can_read)
{
    const RoundResult& result = round->result();
    const bool all_written = result.end == RoundEnd::done;
    const std::string not_read_back = "\nThe unit may now hold part of the file, and its setup could not be read back";
    const std::string read_again = ". Write the file again, or read the unit.";
    if (!can_read) {
        outcome.message += not_read_back + read_again;
        return outcome;
    }
    progress("reading the setup back");
    round->read_back();
    // A request the unit has not answered is asked again: one reply lost to
    // noise does not fail a write that went through.
    Stopwatch asked(clock);
    asked.Start();
    const auto ask_again = [&] {
        if (result.read_back != ReadBack::form || asked.Time() <= limits.ask_again_ms)
            return false;
        for (const SetupBlock block : family_blocks(file.family)) {
            if (!link.got_msg_type(block_info(block).reply_flag))
                link.SerialOutAppend(block_info(block).request);
        }
        asked.Start();
        return false;
    };
    const Waited how = wait({[this] { return round->read_back_done(); }, limits.reply_ms, true, ask_again});
    // After a round that wrote every block, what the unit reported stays
    // told when its setup cannot be compared.
    const std::string all_saved = "\n" + outcome.message + " Its setup could not be read back to compare with the "
                                  "file: read the unit.";
    if (how != Waited::arrived) {
        BenchOutcome not_read = failed(how, "the setup read back", limits.reply_ms);
        if (all_written) {
            not_read.message += all_saved;
            return not_read;
        }
        outcome.message += not_read_back + " (" + not_read.message + ")" + read_again;
        return outcome;
    }
    std::string unread;
    {
        wxMutexLocker lock(cal.get_mutex());
        for (const SetupBlock block : family_blocks(file.family)) {
            if (!cal.setup_block_read(block))
                unread += std::string(unread.empty() ? "" : ", ") + block_info(block).name;
        }
    }
    if (!unread.empty()) {
        const std::string why = "the unit's " + unread + " reply did not read whole";
        if (all_written)
            return {exit_unit, why + all_saved};
        outcome.message += not_read_back + " (" + why + ")" + read_again;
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
    if (all_written) {
        if (differences.empty())
            return {};
        return {exit_unit, "the unit does not hold the file's setup after the write:" + differences};
    }
    outcome.message += "\nRead back, the unit now holds ";
    outcome.message += as_file.empty() ? "none of the file's blocks" : blocks_named(as_file) + " as the file has it";
    if (!differences.empty())
        outcome.message += ", and differs from the file in:" + differences;
    else
        outcome.message += ".";
    return outcome;
}
