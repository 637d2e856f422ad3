// The round of setup writes that the window's Send and the command line's
// write both run, in plain C++. Each front end calls advance() from its own
// wait (with its progress shown, its time limits and its Cancel) until the
// round has ended, and then tells the result its own way.
//
// The round, block by block, every answer compared by the values it reports
// (UnitOnLine):
//   1. Once the unit is saving nothing and every read still owed has had its
//      answers (a quiet read, the new-unit query), the unit answers a poll,
//      so every answer owed for an earlier request has arrived. The poll is
//      repeated while the unit is silent.
//   2. It is asked for its version and every setup block, which must be
//      those read from it: a unit changed at its connector leaves the port
//      open.
//   3. A block is queued; a "~ERROR" after it went out refuses it (even with
//      a "~WRITTEN" in the same poll). Once the unit reports it saved (or has
//      had its write time without a word), the block is read back and must
//      hold what was sent, and the next block is asked for and must still be
//      as read: the unit may have been changed between two blocks. Then the
//      next block goes.
// A differing answer is asked for once more before it counts. The unit's
// restart line starts the step under way again; the port closing ends the
// round at once. A round that only checks the unit (before a report is
// printed) ends as silent when the unit does not answer its poll.
#pragma once

#include <memory>
#include <vector>
#include <wx/string.h>

#include "block_reading.h"
#include "block_write.h"
#include "setup_fields.h"

class SerialThread;

// A block of the round and its write command.
struct RoundBlock {
    SetupBlock block;
    wxString line;
};

// The write commands of the family's blocks, in the round's order, built
// from `values` by the model (under its lock: a builder reads
// has_OAT_cal).
std::vector<RoundBlock> round_blocks(remcal& cal, UnitFamily family, const FieldValues& values);

enum class RoundEnd {
    running,
    done,        // every block saved and read back holding what was sent
    refused,     // the unit answered "~ERROR" to a block
    not_kept,    // a block read back after its write does not hold what was sent
    other_unit,  // another unit answers on the line: nothing more was written
    port_lost,   // the port closed under the round (the adapter pulled out)
    silent,      // a round that only checks: the unit did not answer its poll
    abandoned,   // given up by the front end (Cancel, a time limit)
};

// How the model and the form learn what the unit holds at the end.
enum class ReadBack {
    none,   // no block went out: the unit holds what it held
    quiet,  // the model only: the form keeps the operator's values
    form,   // the model and the form: the unit holds what was sent
};

struct RoundResult {
    RoundEnd end = RoundEnd::running;
    // The blocks saved and read back holding what was sent, in order.
    std::vector<SetupBlock> saved;
    // The block the round ended at (refused, not kept, given up while it was
    // awaited, or the one another unit answered for); setup_block_count when
    // none.
    SetupBlock failed = setup_block_count;
    // That block's write went out to the unit, which may hold it.
    bool failed_went_out = false;
    // The unit reported it saved ("~WRITTEN").
    bool failed_reported_saved = false;
    // The blocks never sent.
    std::vector<SetupBlock> not_sent;
    ReadBack read_back = ReadBack::none;
    // Not kept: the fields the unit does not hold as sent, what it should
    // hold and what it was read back to hold.
    std::vector<SetupField> not_held;
    BlockReading sent;
    BlockReading held;
};

class WriteRound {
public:
    enum class Stage { settling, polling, checking, writing, verifying, ended };

    // `link` outlives the round while it runs; the round's destructor does
    // not touch it. `sent` are the form's values the blocks were built from.
    // With no blocks the round only checks the unit on the line (before a
    // report is printed).
    WriteRound(SerialThread& link, std::vector<RoundBlock> blocks, const FieldValues& sent = FieldValues{});

    // Takes in what has arrived and queues what comes next: true once the
    // round has ended.
    bool advance();
    // Gives the round up where it waits: a block still queued is taken
    // back, and an inquiry's late answers are dropped.
    void abandon();
    // Once the round has ended: brings the model (and after a round that
    // wrote every block, the form) to what the unit holds, once.
    void read_back();

    Stage stage() const { return now; }
    // A round without blocks: it only checks the unit on the line.
    bool checks_only() const { return blocks.empty(); }
    // The block now awaited or read back, and its place in the round
    // (stages writing and verifying).
    const RoundBlock& awaited() const { return blocks[next - 1]; }
    std::size_t awaited_place() const { return next - 1; }
    // The unit has said it is writing the awaited block into its memory.
    bool block_being_saved() const;
    const RoundResult& result() const { return outcome; }
    // The read-back asked for has been done (at once when there is none).
    bool read_back_done() const;

private:
    void poll();
    void begin_verify();
    void queue_next_block();
    void end(RoundEnd how);
    // The unit restarted since the round last looked.
    bool restarted();

    SerialThread& link;
    std::vector<RoundBlock> blocks;
    FieldValues values;
    Stage now = Stage::settling;
    std::size_t next = 0;  // the blocks queued so far
    std::unique_ptr<BlockWrite> block_awaited;
    bool awaited_reported_saved = false;
    long long out_since = -1;  // when the awaited block was first seen out
    long long stage_since = 0;
    unsigned restarts_seen = 0;
    RoundResult outcome;
    bool read_back_asked = false;
    unsigned setups_shown_before = 0;
};
