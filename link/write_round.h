// The round of setup writes that the window's Send and the command line's
// write both run, in plain C++. Each front end calls advance() from its own
// wait (with its progress shown, its time limits and its Cancel) until the
// round has ended, and then tells the result its own way.
//
// The round: once a quiet read still owed has had its answers (and a
// new-unit query has ended), the unit answers a poll, so every answer owed
// for an earlier request has arrived; then it is asked for its version and
// every setup block again, and they must be those the model holds, for a
// unit changed at its connector leaves the port open. Then each block in
// turn is queued and must be reported saved before the next is queued. A
// "~ERROR" after the block went out refuses it, even with a "~WRITTEN" in
// the same poll; nothing follows a refused block. When the round ends with
// any block out, the unit's setup is to be read back: the front end asks for
// it (read_back) once it has told the operator how the round ended.
#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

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
    done,        // every block reported saved (or, with none, the same unit found)
    refused,     // the unit answered "~ERROR" to a block
    other_unit,  // another unit answers on the line: nothing was written
    abandoned,   // given up by the front end (Cancel, a time limit, the port gone)
};

// How the setup is read back at the end of a round.
enum class ReadBack {
    none,   // no block went out: the unit holds what it held
    quiet,  // into the model only: the form keeps the operator's edits
    form,   // into the model and the form
};

struct RoundResult {
    RoundEnd end = RoundEnd::running;
    // The blocks the unit reported saved, in order.
    std::vector<SetupBlock> saved;
    // The block the round ended at, refused or given up while awaited;
    // setup_block_count when none.
    SetupBlock failed = setup_block_count;
    // That block went out to the unit (a refused one always did): it may
    // hold it.
    bool failed_went_out = false;
    // The blocks that were never sent.
    std::vector<SetupBlock> not_sent;
    ReadBack read_back = ReadBack::none;
};

class WriteRound {
public:
    enum class Stage { settling, polling, checking, writing, ended };

    // `link` outlives the round while it runs; the round's destructor does
    // not touch it. With no blocks the round only checks the unit on the
    // line (before a report is printed).
    WriteRound(SerialThread& link, std::vector<RoundBlock> blocks);
    // Called just before the read-back is queued, when there is one: for a front end that must not take the
    // values it held before the round for those read back.
    void before_read_back(std::function<void()> hook) { read_back_hook = std::move(hook); }

    // Takes in what has arrived and queues what comes next: true once the
    // round has ended.
    bool advance();
    // Gives the round up where it waits: a block still queued is taken
    // back, and a check's late answers are dropped.
    void abandon();
    // Once the round has ended: asks for the read-back its result names
    // (none, quiet or into the form), once.
    void read_back();

    Stage stage() const { return now; }
    // The block now awaited, and its place in the round (stage writing).
    const RoundBlock& awaited() const { return blocks[next - 1]; }
    std::size_t awaited_place() const { return next - 1; }
    // The unit has said it is writing the awaited block into its memory.
    bool block_being_saved() const;
    const RoundResult& result() const { return outcome; }
    // The read-back asked for has had its answers (at once when there is
    // none to ask for).
    bool read_back_done() const;

private:
    void queue_next_block();
    void end(RoundEnd how);

    SerialThread& link;
    std::vector<RoundBlock> blocks;
    Stage now = Stage::settling;
    std::size_t next = 0;  // the blocks queued so far
    std::unique_ptr<BlockWrite> block_awaited;
    RoundResult outcome;
    std::function<void()> read_back_hook;
    bool read_back_asked = false;
};
