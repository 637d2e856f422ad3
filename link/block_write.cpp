/*
 * Decides whether a reply belongs to a block by comparing counts of setup writes sent.
 */
#include "block_write.h"

void queue_round_poll(SerialThread& link)
{
    link.new_poll();
    link.SerialOutAppend(SerialThread::online_poll);
}

BlockWrite::BlockWrite(SerialThread& on_link, const wxString& line) : link(on_link), block_line(line)
{
    link.new_write();
    // Read before queuing: a line sent sooner would already be counted and never seem out.
    writes_before = link.setup_writes_sent();
    link.SerialOutAppend(block_line);
}

bool BlockWrite::is_out() const
{
    return link.setup_writes_sent() != writes_before;
}

bool BlockWrite::answered(SerialThread::MessageType type) const
{
    return is_out() && link.got_msg_type(type);
}

bool BlockWrite::withdraw()
{
    return link.withdraw_line(block_line);
}
