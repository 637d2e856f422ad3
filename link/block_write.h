// A round of setup writes on the line, as the window's Send and the command
// line's write both carry it out: the round first waits for the unit to
// answer a poll, then queues its blocks one at a time, and a block counts
// as answered only by a "~WRITTEN" or "~ERROR" that arrived after it went
// out. Whoever runs the round does the waiting; this only says what has
// arrived.
#pragma once

#include <wx/string.h>

#include "serial.h"

// Queues the round's online poll. Every answer still owed for an earlier
// round (one cancelled, say) arrives before the answer to this poll, so the
// first block is queued only once the online flag is up again.
void queue_round_poll(SerialThread& link);

// One block of the round, queued by its construction.
class BlockWrite {
public:
    // Clears the write flags, notes how many setup writes have gone out so
    // far, and queues `line`.
    BlockWrite(SerialThread& link, const wxString& line);

    // The serial thread has written the line.
    bool is_out() const;
    // The unit has answered the block with a reply of `type`
    // (msg_WRITTEN, msg_WRITING or msg_ERROR) since the line went out.
    bool answered(SerialThread::MessageType type) const;
    // A block that will not be waited for any more must not go out later,
    // when nobody waits for its answer: takes it back if it still waits
    // in the queue.
    // True when it was taken back before it went out.
    bool withdraw();

    const wxString& line() const { return block_line; }

private:
    SerialThread& link;
    wxString block_line;
    unsigned writes_before;
};
