// BenchSession: writing a setup file into the unit, as the window's Send
// writes its form, and reading the setup back to see that it holds.
#include <wx/thread.h>

#include "bench_session.h"
#include "block_write.h"
#include "exit_status.h"
#include "remcal.h"
#include "unit_rules.h"

namespace {

std::string text_of(const wxString& text)
{
    return text.ToStdString(wxConvISO8859_1);
}

}  // namespace

BenchOutcome BenchSession::write_setup(const SetupFile& file)
{
    const BenchOutcome refused = refusal_of(file);
    if (!refused.ok())
        return refused;
    const std::vector<SetupBlock> blocks = unit_blocks();
    std::vector<wxString> lines;
    {
        // A builder reads has_OAT_cal.
        const FieldValues values = form_values_of_file(file);
        wxMutexLocker lock(cal.get_mutex());
        for (const SetupBlock block : blocks)
            lines.push_back(cal.write_command(block, values));
    }
    // The new-unit query has asked for everything it will: nothing it asks
    // again can come between the round's replies.
    const Waited how = wait({[this] { return !link.is_in_unit_query(); }, limits.block_written_ms, true, nullptr});
    if (how != Waited::arrived)
        return failed(how, "the first reading of the setup to end", limits.block_written_ms);
    const BenchOutcome written = write_blocks(lines, blocks);
    if (!written.ok())
        return written;
    return read_back(file);
}

// What the window refuses before its Send, for the file's values on the
// unit on the line.
BenchOutcome BenchSession::refusal_of(const SetupFile& file) const
{
    SetupTarget unit;
    wxString refusal;
    {
        wxMutexLocker lock(cal.get_mutex());
        unit = setup_target_of_unit(cal);
        refusal = setup_file_refusal(file, unit, cal);
    }
    if (refusal.empty()) {
        const auto code = [&file](SetupField field) { return file.values[field_index(field)]; };
        refusal = programming_refusal(unit.family, unit.seq, code(SetupField::lorOut), code(SetupField::engines),
                                      code(SetupField::altim));
    }
    if (!refusal.empty())
        return {exit_usage, text_of(refusal) + "\nNothing has been sent to the unit."};
    return {};
}

// The window's round: the unit answers a poll first, then each block in
// turn is reported saved before the next is queued. A block is never sent
// twice, and none follows one the unit refused.
BenchOutcome BenchSession::write_blocks(const std::vector<wxString>& lines, const std::vector<SetupBlock>& blocks)
{
    progress("waiting for the unit to answer before writing");
    queue_round_poll(link);
    Waited how = wait({[this] { return link.got_msg_type(SerialThread::msg_ONLINE); }, limits.block_written_ms, true,
                       nullptr});
    if (how != Waited::arrived)
        return failed(how, "the unit's answer to the online poll before writing", limits.block_written_ms);
    // What the unit may hold when the round ends midway: the operator must
    // not take a failed write for one that left the unit as it was.
    std::string saved;
    const auto partly = [&](BenchOutcome outcome, const std::string& this_block) {
        outcome.message += "\nThe unit may now hold part of the file: " +
                           (saved.empty() ? std::string() : "the " + saved + " block" +
                                                                (saved.find(',') != std::string::npos ? "s" : "") +
                                                                " reported saved, and ") +
                           this_block + ". Write the file again, or read the unit.";
        return outcome;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = block_info(blocks[i]).name;
        progress("writing the " + name + " block");
        block_awaited = std::make_unique<BlockWrite>(link, lines[i]);
        bool refused = false;
        // "~ERROR" is looked at first: an error with the "~WRITTEN" of the
        // same poll fails the block, as in the window.
        const auto answered = [&] {
            refused = block_awaited->answered(SerialThread::msg_ERROR);
            return refused || block_awaited->answered(SerialThread::msg_WRITTEN);
        };
        how = wait({answered, limits.block_written_ms, true, nullptr});
        if (how != Waited::arrived) {
            const bool went_out = block_awaited->is_out();
            block_awaited->withdraw();
            const BenchOutcome outcome =
                failed(how, "the unit to report the " + name + " block saved", limits.block_written_ms);
            if (!went_out && saved.empty())
                return outcome;
            return partly(outcome, went_out ? "perhaps the " + name + " block" : "no later block");
        }
        block_awaited.reset();
        if (refused) {
            std::string rest;
            if (i + 1 < lines.size())
                rest = "; the blocks after it were not sent";
            const BenchOutcome outcome{exit_unit, "the unit answered \"~ERROR\" to the " + name + " block" + rest};
            return saved.empty() ? outcome : partly(outcome, "not the " + name + " block");
        }
        saved += (saved.empty() ? "" : ", ") + name;
    }
    return {};
}

// The setup read afresh, once every answer owed for the round has arrived,
// then compared with the file field by field.
BenchOutcome BenchSession::read_back(const SetupFile& file)
{
    progress("reading the setup back");
    queue_round_poll(link);
    const Waited how = wait({[this] { return link.got_msg_type(SerialThread::msg_ONLINE); }, limits.block_written_ms,
                             true, nullptr});
    if (how != Waited::arrived)
        return failed(how, "the unit's answer to the online poll after writing", limits.block_written_ms);
    link.forget_setup();
    const std::vector<SetupBlock> blocks = unit_blocks();
    for (const SetupBlock block : blocks)
        link.SerialOutAppend(request_of(block));
    const BenchOutcome read = wait_setup_blocks(blocks, true);
    if (!read.ok())
        return read;

    std::string differences;
    {
        wxMutexLocker lock(cal.get_mutex());
        for (const SetupField field : fields_differing(file, cal)) {
            differences += "\n  " + std::string(field_info(field).file_key) + ": file " +
                           std::to_string(file.values[field_index(field)]) + ", unit " +
                           std::to_string(cal.setup_value(field));
        }
    }
    if (!differences.empty())
        return {exit_unit, "the unit does not hold the file's setup after the write:" + differences};
    return {};
}
