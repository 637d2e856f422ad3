/*
 * Steps through an identification by polling: advance() looks at which reply flags are up, moves
 * the stage on as far as they allow and returns without waiting. The version stage also settles
 * the software checks, and the setup stage walks the blocks in order. finish() sets result and
 * stage together; after it, further calls change nothing and return true.
 */
#include "identify_round.h"

#include <wx/thread.h>

#include "remcal.h"
#include "serial.h"
#include "unit_rules.h"

IdentifyRound::IdentifyRound(SerialThread& on_link, Options with) : link(on_link), options(with) {}

// While it searches for the rate the query reopens the port itself (asking
// about a failed open); in any other state nothing reopens it.
bool IdentifyRound::port_lost() const
{
    return !link.is_port_open() && !link.is_open_request_pending() &&
           (!link.is_in_unit_query() || link.get_query_state() != SerialThread::q_ONLINE);
}

void IdentifyRound::finish(End end)
{
    how = end;
    now = Stage::ended;
}

bool IdentifyRound::advance()
{
    if (now == Stage::online && link.got_msg_type(SerialThread::msg_ONLINE))
        now = Stage::version;
    if (now == Stage::version && link.got_msg_type(SerialThread::msg_VERSION)) {
        if (options.readable_version && !link.unit().identified()) {
            finish(End::version_unread);
            return true;
        }
        UnitFamily family;
        int seq;
        int rev;
        {
            // One lock spans the three reads, so that family, sequence and revision are taken as
            // one set.
            wxMutexLocker lock(link.model().get_mutex());
            family = link.model().get_unit_family();
            seq = link.model().get_unit_sw_seq();
            rev = link.model().get_unit_sw_rev();
        }
        refusal_text = software_refusal(family, seq, rev);
        link.unit().software_checked(refusal_text);
        if (!refusal_text.empty()) {
            finish(End::software_refused);
            return true;
        }
        now = Stage::setup;
        block = block_SETUP;
    }
    while (now == Stage::setup && link.got_msg_type(block_info(block).reply_flag)) {
        // The count is tested first, so family_has_block is not asked about a block past the last.
        const bool last = options.every_block ? block + 1 == setup_block_count ||
                                                    !family_has_block(link.held_family(), SetupBlock(block + 1))
                                              : block == block_SETUP2;
        if (last) {
            finish(End::identified);
            return true;
        }
        block = SetupBlock(block + 1);
    }
    // Tested after the flags, so that replies already in still count when the port has closed.
    if (now != Stage::ended && port_lost()) {
        finish(End::port_lost);
        return true;
    }
    return now == Stage::ended;
}
