// Following the identification of the unit on the line after an open, in
// plain C++ that the window's connect sequence and the command line's
// identify both drive: the unit's answer to the online poll, its version
// line and the software checks, then its setup blocks. The serial thread's
// new-unit query does the asking; the round only watches what has arrived,
// decides, and records the software checks' verdict with the unit on the
// line (UnitOnLine). Each front end calls advance() from its own wait (its
// progress dialog and Cancel, or its time limits) until the round has ended.
#pragma once

#include <wx/string.h>

#include "setup_fields.h"

class SerialThread;

class IdentifyRound {
public:
    enum class Stage {
        online,   // the unit's answer to the online poll
        version,  // its version line
        setup,    // its setup block awaited_block()
        ended,
    };
    enum class End {
        running,
        identified,        // the version read and passed the checks, the blocks came
        software_refused,  // the software checks refused it: refusal() says why
        version_unread,    // its version line did not read (only when `readable_version`)
        port_lost,         // the port closed and nothing will open it again
    };
    struct Options {
        // Waits for every block of the unit's family (the command line,
        // which holds the setup whole); otherwise up to the second block (the
        // connect sequence, whose form the fuel block fills by itself).
        bool every_block = false;
        // A version line that does not read ends the round.
        bool readable_version = false;
    };

    // `link` outlives the round.
    IdentifyRound(SerialThread& link, Options options);

    // Takes in what has arrived, through every stage whose answer is there
    // already: true once the round has ended.
    bool advance();

    Stage stage() const { return now; }
    SetupBlock awaited_block() const { return block; }
    End end() const { return how; }
    wxString refusal() const { return refusal_text; }

private:
    bool port_lost() const;
    void finish(End end);

    SerialThread& link;
    Options options;
    Stage now = Stage::online;
    SetupBlock block = block_SETUP;
    End how = End::running;
    wxString refusal_text;
};
