// The unit on the line, in one place: the unit the model was read from (its
// identity and every block as it answered them), whether the unit answering
// now is known to be that unit, the inquiries that find out (after an open,
// before a write, before and after each block of a write), the quiet read
// that brings the model up to date without touching the form, the write the
// unit may still be saving, and the rules for what may be written to the
// unit and printed for it.
//
// Plain C++ with a lock of its own. The serial thread tells it what goes out
// and what comes in (the reply dispatcher routes every version and setup
// reply through route() while it holds the model's lock); the window and the
// command line ask it, and start its inquiries, from their own thread. It
// never takes the model's lock: the model's users may hold that one when
// they call in.
#pragma once

#include <functional>
#include <mutex>
#include <vector>
#include <wx/string.h>

#include "block_reading.h"
#include "link_clock.h"
#include "reply_flags.h"
#include "setup_fields.h"
#include "unit_family.h"

// Why something may not be done with the unit on the line: a caption and a
// text for the window's box, the text alone for the command line. Empty
// when it may.
struct UnitRefusal {
    wxString caption;
    wxString text;
    bool refused() const { return !caption.empty(); }
};

class UnitOnLine {
public:
    // How long the unit may take to save a block into its memory: past this
    // with no "~WRITTEN" or "~ERROR" it counts as done with it.
    static constexpr long long write_limit_ms = 10000;
    // How long an inquiry waits for an answer before asking again.
    static constexpr long long ask_again_ms = 10000;
    // How long the quiet read waits for the unit to answer its poll before
    // it polls again.
    static constexpr long long quiet_poll_wait_ms = 8000;
    // How the unit's line begins once it has restarted: "*** UNIT RESTART
    // BOOT OK ***".
    static constexpr const char* restart_prefix = "*** UNIT RESTART";

    // Requests go out through `queue` (the serial thread's output queue,
    // which echoes them); time is `clock`'s.
    UnitOnLine(const LinkClock& clock, std::function<void(const wxString& line)> queue);

    // ---- Connections. One is counted at every open that opened the port,
    // and whenever an inquiry finds another unit answering: the unit on the
    // line may be another after each.
    unsigned connection() const;
    // The connection whose unit was last found to be the one the model
    // holds (its version line taken, or its answers found the same): 0 for
    // none yet.
    unsigned identified_connection() const;
    bool identified() const { return identified_connection() == connection(); }
    // The version line of the unit on the present connection, when the last
    // one it sent could not be read; empty otherwise.
    wxString refused_version_line() const;
    // The software checks' verdict on the present connection's unit: its
    // refusal text, empty when it passed (the checks ran and passed).
    void software_checked(const wxString& refusal);
    bool software_passed() const;
    wxString software_refusal_text() const;

    // ---- What the serial thread tells it.
    // The port opened. When the model holds a unit read whole, the new-unit
    // query's answers are compared with it before any is taken (true): the
    // same unit keeps the operator's edits.
    bool port_opened();
    // The port closed or went: nothing more comes on this connection.
    void port_closed();
    // Every answer from here on is the unit's afresh (Request after another
    // unit answered): the model forgets what it holds.
    void identify_afresh();
    // Setup replies fill the form again (Request): an inquiry or a quiet
    // read under way ends.
    void replies_fill_form();
    // A setup block's write command went out; the unit's answer to it.
    void write_sent();
    void write_answered();
    // The online poll was queued; the unit answered one.
    void poll_queued();
    void online_answered();
    // The unit said it has restarted: it is saving nothing, and an inquiry
    // under way begins again.
    void unit_restarted();
    // A version line taken by the model: whether it read.
    void version_taken(bool accepted, const wxString& line);
    // What the model now holds from the unit, as it took a version or setup
    // reply or forgot its setup. Called under the model's lock.
    void model_holds(const UnitAnswers& answers, bool has_OAT_cal, const bool blocks_read[setup_block_count]);

    // What becomes of a version or setup reply (the dispatcher asks, under
    // the model's lock).
    enum class Use {
        take,          // into the model and the form
        take_quietly,  // into the model only: the form keeps the operator's edits
        gathered,      // kept for an inquiry, not taken
        dropped,       // a late answer to an inquiry given up: changes nothing
    };
    struct Routed {
        Use use = Use::take;
        // Its flag may rise: the new-unit query asks for the next block.
        // Not while a differing answer is asked for once more.
        bool raise_flag = true;
        // The inquiry after an open found another unit: take in what it
        // gathered (adopt_gathered).
        bool adopt = false;
    };
    Routed route(ReplyFlags::MessageType flag, const wxString& line);

    // ---- Inquiries. The unit is asked, and its answers are compared with
    // what they should be by the values they report; an answer that differs
    // is asked for once more before the difference counts, so that one
    // noisy answer does not make the same unit another.
    enum class Verdict { none, pending, same, differs };
    // Asks for the version and every block of the held unit's family, to
    // be the answers read.
    void check_unit();
    // Asks for the blocks that report what the write of `written` carries,
    // to be what the write built from `sent` leaves in the unit, then for
    // those that report what the write of `next` will carry, to be still as
    // read (either may be setup_block_count: none). A block read back after
    // its write is taken into the model at once, as the unit now holds it.
    void check_blocks(SetupBlock written, const FieldValues& sent, SetupBlock next);
    Verdict verdict() const;
    // Asks again for what has not been answered for ask_again_ms (a silent
    // unit, a lost reply); true when it did.
    bool ask_unanswered_again();
    // After a verdict of `differs`: the block that differed (or
    // setup_block_count: the version), the fields it differed in, and what
    // the unit answered.
    SetupBlock differing_block() const;
    // It was read back after a write (check_blocks' `written`) and differs
    // only in fields that write carries: the unit does not hold what was
    // sent, rather than being another unit.
    bool differing_was_written() const;
    // It was read back after the write, whatever it differs in.
    bool differing_read_back() const;
    std::vector<SetupField> differing_fields() const;
    BlockReading differing_answer() const;
    BlockReading expected_of_differing() const;
    // Ends an inquiry that found the unit the same; one that found another
    // unit counts a new connection that is not identified, and drops the
    // answers still owed to it.
    void end_inquiry();
    // Gives up an inquiry (Cancel): its answers still owed are dropped.
    void drop_inquiry();
    // While a round of writes holds the line, a version or setup reply that
    // no inquiry asked for (a late answer to an earlier request) is dropped:
    // nothing but what the round compares reaches the model.
    void hold_for_round(bool held);
    // The inquiry after an open found another unit: it ends, and what it
    // gathered is handed over, in the order it came, to be taken in.
    std::vector<wxString> take_gathered();
    // The unit on the present connection is another than the one held, and
    // its answers were taken in after an open.
    bool adopted() const;
    // The inquiry after an open is under way, or has found the same unit.
    bool checking_after_open() const;

    // A block of a round went out and was never read back (the round was
    // given up, or the port went): the unit holds it as read or as the
    // write built from `sent` left it. Until it is read again, an answer of
    // either kind is the same unit's (the one that matches the write is
    // taken into the model), and the report, which would print what was
    // read before, is refused.
    void write_unconfirmed(SetupBlock written, const FieldValues& sent);
    // The reply blocks that report what the write of `written` carries, for
    // the unit held (bit n for SetupBlock n).
    unsigned blocks_reporting(SetupBlock written) const;

    // ---- The quiet read: the unit's `blocks` (bit n for SetupBlock n) are
    // asked for once it is saving nothing and has answered a poll queued
    // after that, and taken into the model only.
    void read_quietly(unsigned blocks);
    bool quiet_read_pending() const;
    // The unit may still be saving a block.
    bool write_outstanding() const;
    // Counts the unit's restart lines.
    unsigned restarts() const;

    // Acts on the time that passed (a write's limit): the serial thread
    // calls it at every pass. How long until it next has to, in ms (-1:
    // nothing is timed).
    void tick();
    int next_wait_ms() const;

    // ---- The held unit.
    UnitFamily held_family() const;
    // Every block of the held unit's family has been read whole since the
    // model last forgot its setup.
    bool holds_unit_read() const;
    // The held answers, for a report of the unit they came from.
    UnitAnswers held_answers() const;

    // ---- The rules. `port_open` and `identifying` (the new-unit query is
    // under way after an open) are the serial thread's; `nothing_done`
    // ends each text.
    UnitRefusal write_refusal(bool port_open, bool identifying, const wxString& nothing_done) const;
    UnitRefusal print_refusal(bool port_open, bool identifying, const wxString& nothing_done) const;
    // A setup file takes the form's values and the held unit's identity:
    // refused only when no unit has been read.
    UnitRefusal save_refusal(const wxString& nothing_done) const;

private:
    struct Item {
        bool wanted = false;
        int answers = 0;
        long long asked_at = 0;
        bool done = false;
        bool same = false;
        // A block read back after the write of `written`: taken into the
        // model once compared, unless it differs where that write does not
        // reach (another unit answers).
        bool take_when_done = false;
        SetupBlock written = setup_block_count;
        bool differs_where_written_only = false;
        // It matched what an unconfirmed write would have left: taken into
        // the model.
        bool matched_unconfirmed = false;
        BlockReading expected;  // blocks
        wxString last_line;
    };
    enum class InquiryKind { none, after_open, before_write, blocks };
    static constexpr int version_item = setup_block_count;

    void begin_inquiry(InquiryKind kind);
    void ask(int item, std::vector<wxString>& out);
    // Compares an answer with its item; true when it is done with it.
    bool compare(int item, const wxString& line);
    Verdict verdict_locked() const;
    void send(const std::vector<wxString>& lines);
    void start_quiet_read_locked(std::vector<wxString>& out);
    void ask_quiet_blocks_locked(std::vector<wxString>& out);
    void forget_quiet_read_locked();
    bool write_outstanding_locked() const;
    bool holds_read_locked() const;
    UnitRefusal not_identified_refusal(bool identifying, const wxString& nothing_done) const;

    const LinkClock& clock;
    std::function<void(const wxString&)> queue;

    mutable std::mutex lock;
    unsigned connections = 0;
    unsigned identified_at = 0;
    unsigned software_connection = 0;  // the connection the checks ran on
    wxString software_refusal;         // their verdict there
    unsigned unread_version_connection = 0;
    wxString unread_version;

    // The held unit, as the model took it.
    UnitAnswers held;
    bool held_has_cal = true;
    bool held_read[setup_block_count] = {};
    // What an unconfirmed write would have left in each reply block, and
    // the blocks that may hold it (bit n for SetupBlock n).
    BlockReading unconfirmed[setup_block_count];
    unsigned unconfirmed_blocks = 0;

    InquiryKind inquiry = InquiryKind::none;
    unsigned adopted_at = 0;
    Item items[setup_block_count + 1];
    wxString gathered_version_line;
    UnitAnswers gathered_identity;
    std::vector<wxString> gathered_lines;
    int differing = -1;
    std::vector<SetupField> differing_in;
    BlockReading differing_reading;

    // Answers owed to an inquiry given up are dropped until the unit has
    // answered a poll queued after it was given up.
    bool dropping = false;
    unsigned polls_since_drop = 0;
    bool round_holds = false;

    unsigned quiet_wanted = 0;     // blocks waiting for the unit to be free
    bool quiet_poll_queued = false;
    unsigned quiet_blocks = 0;     // asked: their next answers are taken quietly
    long long quiet_asked_at = 0;  // when the poll or the blocks last went

    bool writing = false;
    long long write_sent_at = 0;
    unsigned restart_count = 0;
};
