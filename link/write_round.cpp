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

WriteRound::WriteRound(SerialThread& on_link, std::vector<RoundBlock> round, const FieldValues& sent)
    : link(on_link), blocks(std::move(round)), values(sent), restarts_seen(on_link.unit().restarts())
{
}

bool WriteRound::restarted()
{
    const unsigned restarts = link.unit().restarts();
    if (restarts == restarts_seen)
        return false;
    restarts_seen = restarts;
    return true;
}

void WriteRound::poll()
{
    link.unit().hold_for_round(true);
    queue_round_poll(link);
    now = Stage::polling;
    stage_since = link.clock().now_ms();
}

bool WriteRound::advance()
{
    UnitOnLine& unit = link.unit();
    if (now == Stage::ended)
        return true;
    if (!link.is_port_open()) {
        if (now == Stage::writing) {
            outcome.failed = awaited().block;
            outcome.failed_went_out = block_awaited->is_out() || !block_awaited->withdraw();
            outcome.failed_reported_saved = block_awaited->answered(SerialThread::msg_WRITTEN);
        } else if (now == Stage::verifying) {
            outcome.failed = awaited().block;
            outcome.failed_went_out = true;
            outcome.failed_reported_saved = awaited_reported_saved;
        }
        if (now == Stage::checking || now == Stage::verifying)
            unit.drop_inquiry();
        end(RoundEnd::port_lost);
        return true;
    }
    const long long waited = link.clock().now_ms() - stage_since;
    switch (now) {
    case Stage::settling:
        // An inquiry compares the unit with what was read from it: after an
        // unfinished round, that is what the quiet read brings, once the
        // unit is done saving.
        if (unit.quiet_read_pending() || unit.write_outstanding() || link.is_in_unit_query())
            return false;
        restarted();
        poll();
        return false;
    case Stage::polling:
        // A unit restarting hears nothing: it is polled again, as the
        // connect sequence polls a silent unit.
        if (!link.got_msg_type(SerialThread::msg_ONLINE) && waited > SerialThread::online_wait_ms && checks_only()) {
            end(RoundEnd::silent);
            return true;
        }
        if (restarted() || (!link.got_msg_type(SerialThread::msg_ONLINE) && waited > SerialThread::online_wait_ms)) {
            poll();
            return false;
        }
        if (!link.got_msg_type(SerialThread::msg_ONLINE))
            return false;
        link.begin_unit_check();
        now = Stage::checking;
        stage_since = link.clock().now_ms();
        return false;
    case Stage::checking:
        if (restarted()) {
            unit.drop_inquiry();
            poll();
            return false;
        }
        if (!link.unit_check_answered()) {
            unit.ask_unanswered_again();
            return false;
        }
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
        awaited_reported_saved = block_awaited->answered(SerialThread::msg_WRITTEN);
        if (block_awaited->is_out() && out_since < 0)
            out_since = link.clock().now_ms();
        // A unit that restarted, or has had its write time without a word,
        // is asked what it holds.
        if (awaited_reported_saved || restarted() ||
            (out_since >= 0 && link.clock().now_ms() - out_since > UnitOnLine::write_limit_ms))
            begin_verify();
        return false;
    case Stage::verifying: {
        if (restarted()) {
            begin_verify();
            return false;
        }
        const UnitOnLine::Verdict verdict = unit.verdict();
        if (verdict == UnitOnLine::Verdict::pending) {
            unit.ask_unanswered_again();
            return false;
        }
        if (verdict == UnitOnLine::Verdict::differs && unit.differing_was_written()) {
            outcome.failed = awaited().block;
            outcome.failed_went_out = true;
            outcome.failed_reported_saved = awaited_reported_saved;
            outcome.not_held = unit.differing_fields();
            outcome.sent = unit.expected_of_differing();
            outcome.held = unit.differing_answer();
            unit.end_inquiry();
            end(RoundEnd::not_kept);
            return true;
        }
        if (verdict == UnitOnLine::Verdict::differs) {
            // Another unit answers now: the block read back where its write
            // does not reach differs from what was read, or the next block
            // is not as read.
            if (unit.differing_read_back()) {
                // The block just written went to it.
                outcome.failed = awaited().block;
                outcome.failed_went_out = true;
                outcome.failed_reported_saved = awaited_reported_saved;
            } else {
                outcome.saved.push_back(awaited().block);
                outcome.failed = blocks[next].block;
            }
            link.end_unit_check();
            end(RoundEnd::other_unit);
            return true;
        }
        outcome.saved.push_back(awaited().block);
        unit.end_inquiry();
        queue_next_block();
        return now == Stage::ended;
    }
    case Stage::ended: return true;
    }
    return true;
}

void WriteRound::begin_verify()
{
    const SetupBlock following = next < blocks.size() ? blocks[next].block : setup_block_count;
    link.unit().check_blocks(awaited().block, values, following);
    now = Stage::verifying;
    stage_since = link.clock().now_ms();
}

void WriteRound::queue_next_block()
{
    if (next == blocks.size()) {
        end(RoundEnd::done);
        return;
    }
    block_awaited = std::make_unique<BlockWrite>(link, blocks[next].line);
    awaited_reported_saved = false;
    out_since = -1;
    ++next;
    now = Stage::writing;
    stage_since = link.clock().now_ms();
}

void WriteRound::abandon()
{
    if (now == Stage::ended)
        return;
    if (now == Stage::checking || now == Stage::verifying)
        link.drop_unit_check();
    if (now == Stage::writing) {
        outcome.failed = awaited().block;
        // It must not go out later, when nobody waits for its answer; one
        // being written as it is withdrawn counts as gone out.
        outcome.failed_went_out = !block_awaited->withdraw();
        outcome.failed_reported_saved = block_awaited->answered(SerialThread::msg_WRITTEN);
    } else if (now == Stage::verifying) {
        outcome.failed = awaited().block;
        outcome.failed_went_out = true;
        outcome.failed_reported_saved = awaited_reported_saved;
    }
    end(RoundEnd::abandoned);
}

void WriteRound::end(RoundEnd how)
{
    link.unit().hold_for_round(false);
    now = Stage::ended;
    outcome.end = how;
    // A block out that was never read back: the unit may hold it, or not,
    // until it is read again.
    if (outcome.failed_went_out && how != RoundEnd::refused && how != RoundEnd::not_kept &&
        how != RoundEnd::other_unit)
        link.unit().write_unconfirmed(outcome.failed, values);
    for (std::size_t i = next; i < blocks.size(); ++i)
        outcome.not_sent.push_back(blocks[i].block);
    if (how == RoundEnd::done)
        outcome.read_back = ReadBack::form;
    else if (!outcome.saved.empty() || outcome.failed_went_out)
        outcome.read_back = ReadBack::quiet;
}

void WriteRound::read_back()
{
    if (now != Stage::ended || read_back_asked || outcome.read_back == ReadBack::none)
        return;
    read_back_asked = true;
    setups_shown_before = link.shown_setups();
    if (outcome.read_back == ReadBack::form) {
        // Each block was taken into the model as it was read back.
        link.show_held_setup();
        return;
    }
    // A block out that was never read back: the unit may hold it, or not.
    const bool unread_out = outcome.failed_went_out && outcome.end != RoundEnd::not_kept &&
                            outcome.end != RoundEnd::other_unit;
    if (unread_out && link.is_port_open())
        link.read_setup_quietly(link.unit().blocks_reporting(outcome.failed));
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
    case ReadBack::form: return link.shown_setups() != setups_shown_before;
    }
    return true;
}
