// The command line's conversation with the unit, in plain C++ that tests
// drive: open the port and identify the unit (the serial thread's new-unit
// query asks, this only waits for its replies), read its setup, and write a
// setup file into it as the window's Send does. Every wait polls the reply
// flags on the main thread, applying the link's display changes between
// polls, until what it waits for has come, its time limit has passed, the
// port has closed (an adapter pulled out) or the operator has interrupted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console_display.h"
#include "link_clock.h"
#include "serial.h"
#include "setup_file.h"

class IdentifyRound;
class WriteRound;
struct RoundResult;
class remcal;

// How a step ended: exit_ok, or the exit status and why.
struct BenchOutcome {
    int status = 0;
    std::string message;  // for standard error, when status is not 0
    bool ok() const { return status == 0; }
};

// Time limits, in milliseconds. The unit has 8 s to answer the online poll,
// at the rate given or at any of the four while its rate is searched (the
// new-unit query's own wait at a rate); the query asks again for the
// version or a setup block after 10 s (15 s for the fuel block), and a
// bench gives up on a unit that has not answered by the limits below.
struct BenchLimits {
    long long reply_ms = 40000;          // the version, and each setup block after the one before
    long long block_written_ms = 30000;  // a round's poll, and each block until reported saved
    long long ask_again_ms = 10000;      // the setup read back: a request not answered is asked again
};

class BenchSession {
public:
    // The commands the serial thread posts: once its loop runs, and behind
    // every version line accepted (SerialThread::announce_versions).
    static constexpr int new_unit_command = 1;
    static constexpr int version_command = 2;

    struct Hooks {
        // Waits up to `ms` for the link to hand something over (tests
        // serve their unit here).
        std::function<void(int ms)> idle;
        // The number of the signal that asks the program to stop, 0 while
        // none has come.
        std::function<int()> stop_signal;
        // What is awaited now, for an operator watching a terminal.
        std::function<void(const std::string&)> progress;
    };

    // All of them outlive the session. `link` runs its loop, or the idle
    // hook drives it pass by pass.
    BenchSession(SerialThread& link, ConsoleDisplay& display, remcal& cal, const LinkClock& clock, Hooks hooks,
                 BenchLimits limits = BenchLimits());
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Opens COM port `port` (or the link's own device) at `rate` baud, or
    // searching the rate when it is negative, and waits until the unit's
    // version line has been read and its software is one the program
    // supports. A link given a rate holds it (SerialThread::hold_rate); a
    // link searching searches quickly (SerialThread::search_quickly).
    BenchOutcome identify(char port, int rate);
    // Then waits until every setup block of the unit's family has been read
    // whole.
    BenchOutcome read_setup();

    // The unit's identity as its version line gave it: "family: ...",
    // "software: ..." and "date: ..." lines.
    std::string identity_text() const;
    // The setup read.
    SetupFile setup_read() const;

    // Writes `file` into the unit identified and read, the window's round of
    // writes, then reads the setup back: ok only when the unit holds the
    // file's setup. Refuses, sending nothing, a file that cannot go into
    // this unit or breaks one of its programming rules.
    BenchOutcome write_setup(const SetupFile& file);

    // Nothing more goes out: a block still queued is taken back and the
    // port is closed. After a step that did not end ok, and before the
    // program ends.
    void stop();

    // How the last write's round ended; null before any.
    const RoundResult* round_result() const;

private:
    enum class Waited { arrived, timed_out, port_closed, stopped };
    struct Wait {
        std::function<bool()> arrived;
        long long limit_ms = -1;  // from the wait's start; negative: none
        bool needs_open_port = true;
        // Asked at every poll that found nothing arrived, and may act (ask
        // again): true gives up as at a time-out.
        std::function<bool()> each_poll;
        // A stop signal does not end it (its limit does).
        bool through_stop = false;
    };
    Waited wait(const Wait& what);
    // `limit_ms`: the wait's time limit, for the message of a time-out.
    BenchOutcome failed(Waited how, const std::string& awaited, long long limit_ms) const;
    BenchOutcome wait_online(int rate);
    BenchOutcome wait_setup_blocks(const std::vector<SetupBlock>& blocks);
    BenchOutcome refusal_of(const SetupFile& file) const;
    Waited run_round();
    // What the round waits for now, or waited for when it was given up.
    std::string awaited_in_round() const;
    BenchOutcome read_back(const SetupFile& file, BenchOutcome outcome, bool can_read);
    void finish_saving();
    std::vector<SetupBlock> unit_blocks() const;
    void progress(const std::string& text) const;

    SerialThread& link;
    ConsoleDisplay& display;
    remcal& cal;
    const LinkClock& clock;
    Hooks hooks;
    BenchLimits limits;
    // The identification under way or done.
    std::unique_ptr<IdentifyRound> identifying;
    Waited wait_identification(const std::string& awaited, SetupBlock block);
    // The round of writes running, or the last one, and what it waited for
    // when it was given up.
    std::unique_ptr<WriteRound> round;
    std::string given_up_waiting_for;
};
