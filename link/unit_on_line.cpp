/*
 * Decides what becomes of each version and setup reply from the unit, and whether the unit on the
 * line is still the one whose setup the model holds. Every reply goes through route(): an open
 * inquiry compares it with what is expected, a drop or a round discards it, and a quiet read lets
 * it into the model unseen. Inquiries are begun by port_opened(), check_unit() or check_blocks(),
 * judged by verdict() and closed by end_inquiry(), drop_inquiry() or take_gathered(). One mutex
 * guards the shared state; methods that have something to ask collect the lines under it and queue
 * them after letting it go. Waiting is done by deadlines, which next_wait_ms() reports and tick()
 * acts on.
 */
#include "unit_on_line.h"

#include <algorithm>

#include "remcal.h"

namespace {

using MT = ReplyFlags::MessageType;

const char* const version_request = "~VER\r\n";
const char* const online_poll_line = "~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n";

// The item of an inquiry a reply answers: its block, or the version.
int item_of(MT flag)
{
    // The version's place comes right after the last block's, and must equal version_item: route()
    // and compare() tell the version from a block by that number.
    if (flag == MT::msg_VERSION)
        return setup_block_count;
    for (int block = 0; block < setup_block_count; ++block) {
        if (block_info(SetupBlock(block)).reply_flag == flag)
            return block;
    }
    // Neither a block nor the version: route() leaves such a reply as it is, even during an
    // inquiry or a drop.
    return -1;
}

// The identity a version line gives, read apart from the model.
bool read_identity(const wxString& line, UnitAnswers* identity)
{
    remcal reader;
    // On failure *identity stays as the caller passed it, so compare(), which passes a fresh one,
    // is left with an empty identity.
    if (!reader.parse_ver(line).StartsWith("OK"))
        return false;
    *identity = reader.answers();
    return true;
}

}  // namespace

UnitOnLine::UnitOnLine(const LinkClock& time, std::function<void(const wxString&)> queue_line)
    : clock(time), queue(std::move(queue_line))
{
}

// The caller holds the lock. quiet_asked_at may stay stale, since it counts only while a poll is
// queued or blocks are still owed.
void UnitOnLine::forget_quiet_read_locked()
{
    quiet_wanted = 0;
    quiet_blocks = 0;
    quiet_poll_queued = false;
}

// To be called with the lock released: a callback that came back into this object, say to
// poll_queued(), would otherwise lock the same non-recursive mutex twice.
void UnitOnLine::send(const std::vector<wxString>& lines)
{
    for (const wxString& line : lines)
        queue(line);
}

// ---- Connections

unsigned UnitOnLine::connection() const
{
    std::lock_guard<std::mutex> hold(lock);
    return connections;
}

// Equal to connection() while the unit on this connection counts as identified; a refused version
// line sets it to 0.
unsigned UnitOnLine::identified_connection() const
{
    std::lock_guard<std::mutex> hold(lock);
    return identified_at;
}

wxString UnitOnLine::refused_version_line() const
{
    std::lock_guard<std::mutex> hold(lock);
    // A line refused on an earlier connection is withheld by its number, so opening a port need
    // not clear it.
    return unread_version_connection == connections ? unread_version : wxString();
}

// An empty refusal means that the checks passed.
void UnitOnLine::software_checked(const wxString& refusal)
{
    std::lock_guard<std::mutex> hold(lock);
    software_connection = connections;
    software_refusal = refusal;
}

bool UnitOnLine::software_passed() const
{
    std::lock_guard<std::mutex> hold(lock);
    // Tested against 0 and not against connections: the outcome outlives a reopened port, until
    // model_holds() takes in another identity.
    return software_connection != 0 && software_refusal.empty();
}

wxString UnitOnLine::software_refusal_text() const
{
    std::lock_guard<std::mutex> hold(lock);
    return software_connection != 0 ? software_refusal : wxString();
}

// ---- What the serial thread tells

bool UnitOnLine::port_opened()
{
    std::lock_guard<std::mutex> hold(lock);
    // The new number alone makes identified_at, adopted_at and the refused version line of the
    // connection before out of date.
    ++connections;
    writing = false;
    dropping = false;
    round_holds = false;
    forget_quiet_read_locked();
    // Without a unit read whole there is nothing to compare with: no check begins, and false tells
    // the caller so.
    if (!(held.complete() && holds_read_locked())) {
        inquiry = InquiryKind::none;
        return false;
    }
    // This must come before the items are marked, since it resets them all. Unlike check_unit(),
    // nothing is asked here; the first requests have to come from elsewhere, and only a differing
    // answer makes route() ask again.
    begin_inquiry(InquiryKind::after_open);
    items[version_item].wanted = true;
    for (const SetupBlock block : family_blocks(held.family))
        items[block].wanted = true;
    return true;
}

void UnitOnLine::port_closed()
{
    std::lock_guard<std::mutex> hold(lock);
    // Nothing more comes on this connection; the next open reads the unit
    // whole.
    writing = false;
    forget_quiet_read_locked();
}

// Clears what would steer the next replies away from the ordinary path: with no inquiry, no drop
// and no quiet block, route() leaves them to be taken, unless a round holds.
void UnitOnLine::identify_afresh()
{
    std::lock_guard<std::mutex> hold(lock);
    unconfirmed_blocks = 0;
    inquiry = InquiryKind::none;
    dropping = false;
    forget_quiet_read_locked();
    adopted_at = 0;
}

void UnitOnLine::write_unconfirmed(SetupBlock written, const FieldValues& sent)
{
    std::lock_guard<std::mutex> hold(lock);
    // One bit for each block that shows something of the written command: 0b101 means blocks 0 and
    // 2.
    const unsigned blocks = blocks_reporting_write(written, held_has_cal);
    for (int block = 0; block < setup_block_count; ++block) {
        if ((blocks & (1u << block)) == 0)
            continue;
        // The block as it would read if the write took effect. The unit may hold this or what was
        // read before, and compare() accepts either.
        unconfirmed[block] =
            reading_after_write(read_block(SetupBlock(block), held.blocks[block], held_has_cal), written, sent,
                                held_has_cal);
        // The bit stands until route() lets the block into the model, another unit's identity
        // arrives, or identification starts afresh.
        unconfirmed_blocks |= 1u << block;
    }
}

unsigned UnitOnLine::blocks_reporting(SetupBlock written) const
{
    std::lock_guard<std::mutex> hold(lock);
    return blocks_reporting_write(written, held_has_cal);
}

void UnitOnLine::replies_fill_form()
{
    std::lock_guard<std::mutex> hold(lock);
    // The check after an open goes on, as its replies must still be compared with the held unit;
    // any other inquiry ends here, and its replies go the ordinary way.
    if (inquiry != InquiryKind::after_open)
        inquiry = InquiryKind::none;
    forget_quiet_read_locked();
}

void UnitOnLine::write_sent()
{
    std::lock_guard<std::mutex> hold(lock);
    // From here a quiet read holds back its poll, until write_answered(), a restart or
    // write_limit_ms.
    writing = true;
    write_sent_at = clock.now_ms();
}

void UnitOnLine::write_answered()
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        writing = false;
        // Blocks wanted while the write was out have been waiting for this; writing must be
        // cleared first, or the start would be refused.
        start_quiet_read_locked(out);
    }
    send(out);
}

void UnitOnLine::poll_queued()
{
    std::lock_guard<std::mutex> hold(lock);
    // Counted only during a drop, so that online_answered() can tell whether a poll was queued
    // after the drop began.
    if (dropping)
        ++polls_since_drop;
}

void UnitOnLine::online_answered()
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        // With no poll counted, the answer is taken for that of an earlier poll, and replies asked
        // for before the drop may still follow it.
        if (dropping && polls_since_drop > 0)
            dropping = false;
        // The poll is answered, so the wanted blocks become asked ones. If a write went out
        // meanwhile, the poll stays marked as queued, until a later online answer finds no write
        // outstanding or tick() gives it up and polls again.
        if (quiet_poll_queued && quiet_wanted != 0 && !write_outstanding_locked()) {
            quiet_poll_queued = false;
            quiet_blocks |= quiet_wanted;
            quiet_wanted = 0;
            ask_quiet_blocks_locked(out);
        }
    }
    send(out);
}

void UnitOnLine::unit_restarted()
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        // A write sent before the restart is no longer waited for, which also lets the quiet read
        // start below.
        writing = false;
        ++restart_count;
        // Whatever the quiet read asked before is lost: it begins again.
        quiet_wanted |= quiet_blocks;
        quiet_blocks = 0;
        quiet_poll_queued = false;
        start_quiet_read_locked(out);
    }
    send(out);
}

void UnitOnLine::version_taken(bool accepted, const wxString& line)
{
    std::lock_guard<std::mutex> hold(lock);
    if (accepted) {
        identified_at = connections;
        return;
    }
    // Whatever was identified before, the unit on the line is not known now.
    identified_at = 0;
    // Stored with its connection, for refused_version_line() and the refusal texts to quote.
    unread_version_connection = connections;
    unread_version = line;
}

void UnitOnLine::model_holds(const UnitAnswers& answers, bool has_OAT_cal, const bool blocks_read[setup_block_count])
{
    std::lock_guard<std::mutex> hold(lock);
    // The software checks were made for the unit the model held, and a
    // write left unconfirmed was that unit's.
    if (!same_identity(held, answers)) {
        software_connection = 0;
        unconfirmed_blocks = 0;
    }
    // Only now may the old identity be overwritten: the comparison above needs it.
    held = answers;
    held_has_cal = has_OAT_cal;
    for (int block = 0; block < setup_block_count; ++block)
        held_read[block] = blocks_read[block];
}

// ---- Routing

UnitOnLine::Routed UnitOnLine::route(MT flag, const wxString& line)
{
    Routed routed;
    const int item = item_of(flag);
    if (item < 0)
        return routed;
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        // An inquiry goes before a drop or a round: even when either is set, its replies are
        // gathered and compared.
        if (inquiry != InquiryKind::none) {
            routed.use = Use::gathered;
            gathered_lines.push_back(line);
            Item& asked = items[item];
            // A reply nobody asked for, or one more after the item was settled, is kept among the
            // gathered lines but changes no verdict.
            if (!asked.wanted || asked.done)
                return routed;
            if (!compare(item, line)) {
                // Asked once more before the difference counts; the query
                // waits for that answer.
                ask(item, out);
                // Whoever waits for this flag would otherwise go on before the item is settled.
                routed.raise_flag = false;
            } else if ((asked.take_when_done && (asked.same || asked.differs_where_written_only)) ||
                       asked.matched_unconfirmed) {
                // What the unit holds now, read back after the write.
                routed.use = Use::take_quietly;
            } else if (inquiry == InquiryKind::after_open && !asked.same) {
                // The second answer differed too: proc_line() then takes in the gathered lines
                // instead of raising the flag.
                routed.adopt = true;
            }
        } else if (dropping || round_holds) {
            // A late answer from before the drop must not reach the model or pass for the answer
            // to a newer request.
            routed.use = Use::dropped;
            routed.raise_flag = false;
        } else if (item != version_item && (quiet_blocks & (1u << item)) != 0) {
            // Each block asked for is taken once: with 0b011 outstanding, the reply of block 1
            // leaves 0b001, and a second reply of block 1 goes the ordinary way.
            quiet_blocks &= ~(1u << item);
            routed.use = Use::take_quietly;
        }
        // Read again: the model learns what the block holds.
        if (item != version_item &&
            (routed.use == Use::take || routed.use == Use::take_quietly || routed.adopt))
            unconfirmed_blocks &= ~(1u << item);
    }
    send(out);
    return routed;
}

// The caller holds the lock. False means a first answer that differs, so that the item is asked
// again; true means the item is settled, alike or not. Two differing answers in a row give answers
// 1, false, then answers 2, true with same unset. A match on the second answer settles it as the
// same.
bool UnitOnLine::compare(int item, const wxString& line)
{
    Item& asked = items[item];
    ++asked.answers;
    asked.last_line = line;
    bool same;
    std::vector<SetupField> fields;
    BlockReading reading;
    if (item == version_item) {
        UnitAnswers identity;
        // A version line that cannot be read counts as a different unit.
        same = read_identity(line, &identity) && same_identity(held, identity);
        gathered_identity = identity;
    } else {
        reading = read_block(SetupBlock(item), line, held_has_cal);
        fields = block_differences(asked.expected, reading, held_has_cal);
        same = fields.empty();
        // A write cut short may still have been saved, so its outcome is accepted as well. A block
        // being read back is left out, because its expected reading already includes the write.
        // The match counts as the same unit, and route() lets the line into the model, which still
        // holds the old values.
        if (!same && !asked.take_when_done && (unconfirmed_blocks & (1u << item)) != 0 &&
            block_differences(unconfirmed[item], reading, held_has_cal).empty()) {
            same = true;
            asked.matched_unconfirmed = true;
        }
    }
    if (!same && asked.answers < 2)
        return false;
    asked.done = true;
    asked.same = same;
    if (!same && asked.take_when_done) {
        // True only if each differing field is one that the written command itself sets: the unit
        // then took the command but kept other values. One differing field from elsewhere makes it
        // another unit for end_inquiry().
        asked.differs_where_written_only = std::all_of(fields.begin(), fields.end(), [&](SetupField field) {
            const SetupFieldInfo& entry = field_info(field);
            return entry.write.block == asked.written && entry.write.number > 0;
        });
    }
    // The first item found to differ is the one reported; later ones do not replace it.
    if (!same && differing < 0) {
        differing = item;
        differing_in = fields;
        differing_reading = reading;
    }
    return true;
}

// ---- Inquiries

void UnitOnLine::begin_inquiry(InquiryKind kind)
{
    // The caller holds the lock. What is expected of each block is worked out here from the held
    // answers, so a later model_holds() does not change it. The version has no expected reading:
    // compare() sets it against the held identity.
    inquiry = kind;
    for (Item& item : items)
        item = Item();
    gathered_lines.clear();
    gathered_identity = UnitAnswers();
    differing = -1;
    differing_in.clear();
    differing_reading = BlockReading();
    for (int block = 0; block < setup_block_count; ++block)
        items[block].expected = read_block(SetupBlock(block), held.blocks[block], held_has_cal);
}

void UnitOnLine::ask(int item, std::vector<wxString>& out)
{
    // Each asking restarts the wait that ask_unanswered_again() measures.
    items[item].asked_at = clock.now_ms();
    out.push_back(item == version_item ? wxString(version_request) : wxString(block_info(SetupBlock(item)).request));
}

void UnitOnLine::check_unit()
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        begin_inquiry(InquiryKind::before_write);
        // The inquiry's own replies come now, and an earlier drop must not resume once it ends.
        dropping = false;
        items[version_item].wanted = true;
        ask(version_item, out);
        for (const SetupBlock block : family_blocks(held.family)) {
            items[block].wanted = true;
            ask(block, out);
        }
    }
    send(out);
}

void UnitOnLine::check_blocks(SetupBlock written, const FieldValues& sent, SetupBlock next)
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        begin_inquiry(InquiryKind::blocks);
        dropping = false;
        // setup_block_count stands for no block, here for nothing to read back and below for no
        // command to follow.
        const unsigned read_back = written == setup_block_count ? 0 : blocks_reporting_write(written, held_has_cal);
        const unsigned still_as_read = next == setup_block_count ? 0 : blocks_reporting_write(next, held_has_cal);
        for (int block = 0; block < setup_block_count; ++block) {
            if ((read_back & (1u << block)) == 0)
                continue;
            Item& item = items[block];
            item.wanted = true;
            item.take_when_done = true;
            item.written = written;
            // Expected is the held reading with the sent values put in, not the reading from
            // before the write.
            item.expected = reading_after_write(item.expected, written, sent, held_has_cal);
            ask(block, out);
        }
        for (int block = 0; block < setup_block_count; ++block) {
            // A block touched by both commands is asked once, as a read-back. With read_back 0b01
            // and still_as_read 0b11, block 0 is compared with the values after the write and
            // block 1 with those held.
            if ((still_as_read & (1u << block)) != 0 && !items[block].wanted) {
                items[block].wanted = true;
                ask(block, out);
            }
        }
    }
    send(out);
}

UnitOnLine::Verdict UnitOnLine::verdict_locked() const
{
    if (inquiry == InquiryKind::none)
        return Verdict::none;
    // One settled difference decides, even while other items are still unanswered.
    if (differing >= 0)
        return Verdict::differs;
    for (const Item& item : items) {
        if (item.wanted && !item.done)
            return Verdict::pending;
    }
    // An inquiry that wants nothing, such as check_blocks() given setup_block_count twice, is the
    // same at once.
    return Verdict::same;
}

UnitOnLine::Verdict UnitOnLine::verdict() const
{
    std::lock_guard<std::mutex> hold(lock);
    return verdict_locked();
}

bool UnitOnLine::ask_unanswered_again()
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        // The check after an open is not repeated from here.
        if (inquiry == InquiryKind::none || inquiry == InquiryKind::after_open)
            return false;
        const long long now = clock.now_ms();
        for (int item = 0; item <= version_item; ++item) {
            // ask() renews asked_at, so an item is repeated at most once in each ask_again_ms.
            if (items[item].wanted && !items[item].done && now - items[item].asked_at > ask_again_ms)
                ask(item, out);
        }
    }
    send(out);
    return !out.empty();
}

SetupBlock UnitOnLine::differing_block() const
{
    std::lock_guard<std::mutex> hold(lock);
    // The version is no setup block, so a differing version gives the same value as no difference.
    return differing < 0 || differing == version_item ? setup_block_count : SetupBlock(differing);
}

bool UnitOnLine::differing_was_written() const
{
    std::lock_guard<std::mutex> hold(lock);
    return differing >= 0 && items[differing].take_when_done && items[differing].differs_where_written_only;
}

// True for any difference in a block read back, also where it goes beyond the fields written;
// differing_was_written() is the narrower question.
bool UnitOnLine::differing_read_back() const
{
    std::lock_guard<std::mutex> hold(lock);
    return differing >= 0 && items[differing].take_when_done;
}

std::vector<SetupField> UnitOnLine::differing_fields() const
{
    std::lock_guard<std::mutex> hold(lock);
    return differing_in;
}

BlockReading UnitOnLine::differing_answer() const
{
    std::lock_guard<std::mutex> hold(lock);
    return differing_reading;
}

BlockReading UnitOnLine::expected_of_differing() const
{
    std::lock_guard<std::mutex> hold(lock);
    // The version's place is left out, having no expected reading.
    return differing >= 0 && differing < version_item ? items[differing].expected : BlockReading();
}

void UnitOnLine::end_inquiry()
{
    std::lock_guard<std::mutex> hold(lock);
    // Taken before the inquiry is cleared, since afterwards the verdict would be none.
    const Verdict was = verdict_locked();
    // A read-back that differs only in the fields just written is still the same unit, which did
    // not keep what it was sent.
    const bool another = was == Verdict::differs &&
                         !(items[differing].take_when_done && items[differing].differs_where_written_only);
    // A check of blocks alone asks for no version, so it does not identify the unit.
    if (was == Verdict::same && inquiry != InquiryKind::blocks)
        identified_at = connections;
    inquiry = InquiryKind::none;
    if (!another)
        return;
    // Another unit: nothing of it is taken, and what it still owes is dropped.
    ++connections;
    // With connections raised above, identified_at is out of date as well, although no port was
    // opened.
    dropping = true;
    polls_since_drop = 0;
    // If the version was what differed and its line cannot be read, the line is stored under the
    // new number, so that the refusals can quote it.
    if (differing == version_item && !items[version_item].last_line.empty() &&
        !read_identity(items[version_item].last_line, &gathered_identity)) {
        unread_version_connection = connections;
        unread_version = items[version_item].last_line;
    }
}

void UnitOnLine::hold_for_round(bool holds)
{
    std::lock_guard<std::mutex> hold(lock);
    // While set, version and setup replies outside an inquiry are dropped; opening a port clears
    // it.
    round_holds = holds;
}

void UnitOnLine::drop_inquiry()
{
    std::lock_guard<std::mutex> hold(lock);
    if (inquiry == InquiryKind::none)
        return;
    inquiry = InquiryKind::none;
    // What was asked may still be answered. Unlike end_inquiry() on another unit, the connection
    // keeps its number, so an identification stands.
    dropping = true;
    polls_since_drop = 0;
}

std::vector<wxString> UnitOnLine::take_gathered()
{
    std::lock_guard<std::mutex> hold(lock);
    inquiry = InquiryKind::none;
    adopted_at = connections;
    // The last answer to each request: one asked once more came twice.
    std::vector<wxString> lines;
    // The version comes first and the blocks in a fixed order, whatever order they arrived in;
    // items never answered are left out.
    for (const int item : {int(version_item), int(block_SETUP), int(block_SETUP2), int(block_SETUPD)}) {
        if (items[item].answers > 0)
            lines.push_back(items[item].last_line);
    }
    gathered_lines.clear();
    return lines;
}

bool UnitOnLine::adopted() const
{
    std::lock_guard<std::mutex> hold(lock);
    return adopted_at == connections;
}

bool UnitOnLine::checking_after_open() const
{
    std::lock_guard<std::mutex> hold(lock);
    return inquiry == InquiryKind::after_open;
}

// ---- The quiet read

void UnitOnLine::read_quietly(unsigned blocks)
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Added to what is already wanted, so requests made during a write or a poll are merged
        // into one read.
        quiet_wanted |= blocks;
        start_quiet_read_locked(out);
    }
    send(out);
}

// The poll goes out once the unit is saving nothing: a unit may answer it
// while it still writes, and then report the block as it was.
void UnitOnLine::start_quiet_read_locked(std::vector<wxString>& out)
{
    // The caller holds the lock. One poll at a time is enough: its answer releases all the blocks
    // wanted by then.
    if (quiet_wanted == 0 || quiet_poll_queued || write_outstanding_locked())
        return;
    quiet_poll_queued = true;
    quiet_asked_at = clock.now_ms();
    out.push_back(online_poll_line);
}

void UnitOnLine::ask_quiet_blocks_locked(std::vector<wxString>& out)
{
    // The wait is shared by the blocks still owed: each asking, first or repeated, restarts it for
    // them all.
    quiet_asked_at = clock.now_ms();
    for (int block = 0; block < setup_block_count; ++block) {
        if ((quiet_blocks & (1u << block)) != 0)
            out.push_back(block_info(SetupBlock(block)).request);
    }
}

bool UnitOnLine::quiet_read_pending() const
{
    std::lock_guard<std::mutex> hold(lock);
    // Pending in both stages: wanted but waiting for the poll's answer, or asked for and not yet
    // received.
    return quiet_wanted != 0 || quiet_blocks != 0;
}

bool UnitOnLine::write_outstanding_locked() const
{
    // An answer that never comes must not block the quiet read for ever. At exactly write_limit_ms
    // the write still counts as outstanding.
    return writing && clock.now_ms() - write_sent_at <= write_limit_ms;
}

bool UnitOnLine::write_outstanding() const
{
    std::lock_guard<std::mutex> hold(lock);
    return write_outstanding_locked();
}

unsigned UnitOnLine::restarts() const
{
    std::lock_guard<std::mutex> hold(lock);
    return restart_count;
}

void UnitOnLine::tick()
{
    std::vector<wxString> out;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Cleared for good once the limit has passed, or next_wait_ms() would go on returning 0
        // for this write.
        if (writing && !write_outstanding_locked())
            writing = false;
        // A silent unit, a lost answer: the quiet read asks again, as the
        // new-unit query does.
        const long long waited = clock.now_ms() - quiet_asked_at;
        // Giving up the poll only clears its mark; the call below sends a new one in the same
        // tick, unless a write is outstanding.
        if (quiet_poll_queued && waited > quiet_poll_wait_ms)
            quiet_poll_queued = false;
        else if (quiet_blocks != 0 && waited > ask_again_ms)
            ask_quiet_blocks_locked(out);
        start_quiet_read_locked(out);
    }
    send(out);
}

// Milliseconds until tick() has something to do: -1 if nothing is waited for, 0 if it is overdue.
// Inquiries are not counted; their repeats depend on calls to ask_unanswered_again().
int UnitOnLine::next_wait_ms() const
{
    std::lock_guard<std::mutex> hold(lock);
    long long deadline = -1;
    // A negative deadline means none so far: 1200 and then 900 leave 900.
    const auto sooner = [&](long long at) { deadline = deadline < 0 ? at : std::min(deadline, at); };
    // The limits are tested with "more than", so the first moment that counts is one millisecond
    // later. Without the 1, a caller could wake exactly at the limit, find nothing to do and be
    // told to wait 0 again.
    if (writing)
        sooner(write_sent_at + write_limit_ms + 1);
    if (quiet_poll_queued)
        sooner(quiet_asked_at + quiet_poll_wait_ms + 1);
    else if (quiet_blocks != 0)
        sooner(quiet_asked_at + ask_again_ms + 1);
    if (deadline < 0)
        return -1;
    const long long left = deadline - clock.now_ms();
    return static_cast<int>(left < 0 ? 0 : left);
}

// ---- The held unit

UnitFamily UnitOnLine::held_family() const
{
    std::lock_guard<std::mutex> hold(lock);
    return held.family;
}

bool UnitOnLine::holds_read_locked() const
{
    // The caller holds the lock. Without an identity there is no family to say which blocks are
    // needed.
    if (!held.has_identity())
        return false;
    for (const SetupBlock block : family_blocks(held.family)) {
        if (!held_read[block])
            return false;
    }
    return true;
}

bool UnitOnLine::holds_unit_read() const
{
    std::lock_guard<std::mutex> hold(lock);
    return holds_read_locked();
}

UnitAnswers UnitOnLine::held_answers() const
{
    std::lock_guard<std::mutex> hold(lock);
    return held;
}

// ---- The rules

UnitRefusal UnitOnLine::not_identified_refusal(bool identifying, const wxString& nothing_done) const
{
    // The caller holds the lock. An unreadable version line goes before the advice to wait, which
    // would not help; the empty result at the end means no refusal.
    if (unread_version_connection == connections && !unread_version.empty())
        return {"Unit not identified",
                wxString::Format("The unit's version line could not be understood:\n\"%s\"\n"
                                 "Its family and software are unknown, so this program can neither "
                                 "write its setup nor print its report.\n",
                                 unread_version) +
                    nothing_done};
    if (identifying)
        return {"Unit not identified",
                "The unit on the line is being identified: its version and setup are being read.\n"
                "Wait until the status line says so, then try again.\n" +
                    nothing_done};
    return {};
}

UnitRefusal UnitOnLine::write_refusal(bool port_open, bool identifying, const wxString& nothing_done) const
{
    std::lock_guard<std::mutex> hold(lock);
    // The checks go from the most telling reason to the least: a software refusal is given even
    // with the port closed.
    if (software_connection != 0 && !software_refusal.empty())
        return {"Software version message", software_refusal};
    if (!port_open)
        return {"Port closed", "The COM port is closed: nothing can reach the unit.\n"
                               "Open it with Port > Open.\n" +
                                   nothing_done};
    UnitRefusal refusal = not_identified_refusal(identifying, nothing_done);
    if (refusal.refused())
        return refusal;
    // An identity alone is not enough: the software checks must have been made for it, and
    // model_holds() cancels them when the unit changes.
    if (!held.has_identity() || software_connection == 0)
        return {"Unit not identified",
                "The unit on the line has not been identified: its version and setup\n"
                "have not been read from it since the port was opened.\n"
                "Request (Alt-Q) reads them.\n" +
                    nothing_done};
    for (const SetupBlock block : family_blocks(held.family)) {
        if (!held_read[block])
            return {"Setup not read", wxString::Format("The unit's %s block has not been read from this unit,\n"
                                                       "so the form may hold values that are not the unit's.\n"
                                                       "Request (Alt-Q) reads the setup again.\n",
                                                       block_info(block).name) +
                                          nothing_done};
    }
    return {};
}

UnitRefusal UnitOnLine::print_refusal(bool port_open, bool identifying, const wxString& nothing_done) const
{
    {
        // Held in a scope of its own, because write_refusal() below takes the same mutex.
        std::lock_guard<std::mutex> hold(lock);
        // What was read from the unit prints without it: once the port is
        // closed nobody else can be on the line.
        if (!port_open) {
            if (software_connection != 0 && !software_refusal.empty())
                return {"Software version message", software_refusal};
            // Comes before the whole-read test, which would pass: the blocks were read, but before
            // the write that was cut short.
            if (unconfirmed_blocks != 0)
                return {"Setup not known",
                        "Send was cut short while the unit may have been saving a setup command:\n"
                        "what was read from it before may not be what it holds now.\n"
                        "Open the port (Port > Open) to read the unit again, then print.\n" +
                            nothing_done};
            if (holds_read_locked())
                return {};
        }
    }
    // Passed as open even when it is closed: printing needs no port, so the refusal should name
    // what has not been read and not the closed port.
    return write_refusal(true, identifying, nothing_done);
}

UnitRefusal UnitOnLine::save_refusal(const wxString& nothing_done) const
{
    std::lock_guard<std::mutex> hold(lock);
    // Saving needs neither an open port nor passed software checks, only a unit read whole.
    if (holds_read_locked())
        return {};
    return {"Setup not read", "No unit's setup has been read whole: there is no setup to save.\n"
                              "Request (Alt-Q) reads the unit's setup.\n" +
                                  nothing_done};
}
