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
    // How long writing a setup block into memory takes.
    std::chrono::milliseconds write_time{400};
};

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

    // A command's name: up to its '=' for the writes, the whole command
    // otherwise; every online poll ("~~~~?" and "~?") is "~?".
    static std::string command_name(const std::string& command);

private:
    void reply(const std::string& line, SimClock::time_point at);
    void handle_write(const std::string& command, SimClock::time_point now);

    UnitBehaviour unit;
    struct Pending {
        SimClock::time_point at;
        std::string line;
    };
    std::deque<Pending> pending;
    std::vector<std::string> remarks;
    bool stream_on = false;
    long stream_step = 0;
    SimClock::time_point next_stream;
};
