// The simulated unit's behaviour, apart from any device: it takes the
// commands the program sends and says what the unit answers and when. Time
// is passed in, so that the answers' timing is tested without waiting.
#pragma once

#include <chrono>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "live_data.h"
#include "unit_identity.h"
#include "unit_memory.h"

using SimClock = std::chrono::steady_clock;

struct UnitBehaviour {
    UnitIdentity identity;
    UnitMemory memory;
    LiveData live;
    // Commands by name ("~EESET2", "~VER", "~?" ...), without "=..." or "\r\n".
    std::set<std::string> error_to;
    std::set<std::string> silent_to;
    // Sets of the five live lines per second while streaming.
    double live_rate = 2.0;
    // How long writing a setup block into memory takes. The block is in
    // memory once the write is done, when "~WRITTEN" goes out.
    std::chrono::milliseconds write_time{400};
    // While it writes a block into memory the unit answers every other
    // command at once, from its memory as it was before the write (a unit
    // that serves its line between memory cycles); otherwise it answers
    // them once the write is done.
    bool answers_while_writing = false;
    // Write commands by name answered as written that the unit never stores.
    std::set<std::string> not_stored;
    // How long a reboot takes: the unit hears nothing meanwhile, then says
    // restart_line.
    std::chrono::milliseconds reboot_time{1000};
};

// What the unit says when it has restarted.
extern const char* const restart_line;

class SimUnit {
public:
    explicit SimUnit(UnitBehaviour behaviour);

    // One command line received, without its line end.
    void receive(const std::string& command, SimClock::time_point now);

    // The lines due by `now`, in order, without line ends.
    std::vector<std::string> take_due(SimClock::time_point now);
    // When the next line falls due; max() when nothing is pending.
    SimClock::time_point next_due() const;

    bool streaming() const { return stream_on; }
    const UnitMemory& memory() const { return unit.memory; }
    // What the unit is and does. It may change between commands, as when
    // another unit is put on the line; replies already decided still leave.
    UnitBehaviour& behaviour() { return unit; }
    // Remarks for the log: what the unit did with a command, beyond replying.
    std::vector<std::string> take_remarks();
    // The next answer to `command` (by name) has one of its digits changed,
    // as line noise would: once.
    void garble_next_answer(const std::string& command) { to_garble.insert(command_name(command)); }

    // A command's name: up to its '=' for the writes, the whole command
    // otherwise; every online poll ("~~~~?" and "~?") is "~?".
    static std::string command_name(const std::string& command);

private:
    // `store`: a write command the unit stores when the line goes out.
    void reply(const std::string& line, SimClock::time_point at, const std::string& store = std::string());
    void answer(const std::string& name, std::string line, SimClock::time_point at);
    void handle_write(const std::string& command, SimClock::time_point now);

    UnitBehaviour unit;
    struct Pending {
        SimClock::time_point at;
        std::string line;
        std::string store;  // a write command to store just before the line goes
    };
    // Stores the line's write, if it carries one, then adds the line to `due`.
    void release(const Pending& line, std::vector<std::string>* due);
    std::deque<Pending> pending;
    // The write in progress while the unit answers other commands at once.
    bool writing = false;
    Pending write_done;
    // Until then the unit restarts and hears nothing.
    SimClock::time_point deaf_until = SimClock::time_point::min();
    std::set<std::string> to_garble;
    std::vector<std::string> remarks;
    bool stream_on = false;
    long stream_step = 0;
    SimClock::time_point next_stream;
};
