#include "write_round.h"

#include <wx/thread.h>

#include "remcal.h"
#include "serial.h"

std::vector<RoundBlock> round_blocks(remcal& cal, UnitFamily family, const FieldValues& values)
{
    wxMutexLocker lock(cal.get_mutex());
    std::vector<RoundBlock> blocks;
    for (const SetupBlock block : family_blocks(family))
        blocks.push_back({block, cal.write_command(block, values)});
    return blocks;
}

WriteRound::WriteRound(SerialThread& on_link, std::vector<RoundBlock> round) : link(on_link), blocks(std::move(round))
{
}

bool WriteRound::advance()
{
    switch (now) {
    case Stage::settling:
        // A check compares the unit with what it holds now: after an
        // unfinished round, that is what the quiet read brings.
        if (link.quiet_read_pending() || link.is_in_unit_query())
            return false;
        queue_round_poll(link);
        now = Stage::polling;
        return false;
    case Stage::polling:
        if (!link.got_msg_type(SerialThread::msg_ONLINE))
            return false;
        link.begin_unit_check();
        now = Stage::checking;
        return false;
    case Stage::checking:
        if (!link.unit_check_answered())
            return false;
        if (!link.end_unit_check()) {
            end(RoundEnd::other_unit);
            return true;
        }
        queue_next_block();
        return now == Stage::ended;
    case Stage::writing:
        // "~ERROR" first: with a "~WRITTEN" of the same poll it fails the block.
        if (block_awaited->answered(SerialThread::msg_ERROR)) {
            outcome.failed = awaited().block;
            outcome.failed_went_out = true;
            end(RoundEnd::refused);
            return true;
        }
        if (!block_awaited->answered(SerialThread::msg_WRITTEN))
            return false;
        outcome.saved.push_back(awaited().block);
        queue_next_block();
        return now == Stage::ended;
    case Stage::ended: return true;
    }
    return true;
}

void WriteRound::queue_next_block()
{
    if (next == blocks.size()) {
        end(RoundEnd::done);
        return;
    }
    block_awaited = std::make_unique<BlockWrite>(link, blocks[next].line);
    ++next;
    now = Stage::writing;
}

void WriteRound::abandon()
{
    if (now == Stage::ended)
        return;
    if (now == Stage::checking)
        link.drop_unit_check();
    if (now == Stage::writing) {
        outcome.failed = awaited().block;
        // It must not go out later, when nobody waits for its answer; one
        // being written as it is withdrawn counts as gone out.
        outcome.failed_went_out = !block_awaited->withdraw();
    }
    end(RoundEnd::abandoned);
}

void WriteRound::end(RoundEnd how)
{
    now = Stage::ended;
    outcome.end = how;
    for (std::size_t i = next; i < blocks.size(); ++i)
        outcome.not_sent.push_back(blocks[i].block);
    if (how == RoundEnd::other_unit || next == 0)
        return;
    // The setup is read into the form after a round that wrote every block
    // or reached the fuel block, whatever its answer. A round that ended
    // earlier with a block out leaves the operator's edits on the form: the
    // model learns what the unit holds, so that Send can be given again.
    if (how == RoundEnd::done || outcome.failed == block_SETUPD)
        outcome.read_back = ReadBack::form;
    else if (!outcome.saved.empty() || outcome.failed_went_out)
        outcome.read_back = ReadBack::quiet;
}

void WriteRound::read_back()
{
    if (now != Stage::ended || read_back_asked || outcome.read_back == ReadBack::none)
        return;
    read_back_asked = true;
    if (read_back_hook)
        read_back_hook();
    if (outcome.read_back == ReadBack::form)
        link.request_setup();
    else
        link.read_setup_quietly();
}

bool WriteRound::block_being_saved() const
{
    return now == Stage::writing && block_awaited->answered(SerialThread::msg_WRITING);
}

bool WriteRound::read_back_done() const
{
    if (!read_back_asked)
        return outcome.read_back == ReadBack::none;
    switch (outcome.read_back) {
    case ReadBack::none: return true;
    case ReadBack::quiet: return !link.quiet_read_pending();
    case ReadBack::form:
        for (const RoundBlock& block : blocks) {
            if (!link.got_msg_type(block_info(block.block).reply_flag))
                return false;
        }
        return true;
    }
    return true;
}
