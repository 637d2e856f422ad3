// A unit behind a pseudo-terminal: the simulated unit's own logic (its
// version line, its memory, which stores what is written into it, its answers
// and their timing) on a real line. Around it, what a test needs of the line:
// the unit hears only at its own line rate (at any other rate it sends noise
// without a line end, as a real line would deliver), and every command it
// received is kept with the rate it came at.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pty_unit.h"
#include "sim_unit.h"
#include "unit_setup.h"

// What the unit is and does: the simulated unit's behaviour (identity,
// memory, `error_to`, `silent_to`, `write_time`...), the rate it listens at,
// and literal replies for the cases that need a line no unit sends right.
// Commands in `error_to` and `silent_to` go by name ("~EESET2", "~VER", "~?"
// for every online poll); a whole command is taken by its name.
struct UnitScript : UnitBehaviour {
    // The unit the tests expect unless they say otherwise: a VENTRIX unit
    // with software 94.10.80 (with the OAT calibration codes), dated
    // 01/01/01, whose K-factors read 7700 and 7600 pulses per gallon. It
    // streams no live data by itself: a test sends the live lines it needs.
    UnitScript();
    // The same with a MAVRODEK unit's software 93.10.80: three setup
    // blocks, the fuel block third.
    static UnitScript mavrodek();

    int rate = 9600;
    // By command name: the lines sent in place of the unit's own reply, for
    // a version line cut short, a setup reply with a field that does not
    // read, or a write reported saved that the unit never stored. The unit
    // itself never hears such a command; `silent_to` still wins.
    std::map<std::string, std::vector<std::string>> literal_replies;
    // The unit stores each setup write at once and says nothing of it: the
    // test gives its "~WRITING TO EE" and "~WRITTEN" when it wants them.
    bool quiet_writes = false;
    // How much later than the unit's own timing its answers go out, on the
    // unit's clock: a slow unit. An answer that goes out while the line runs
    // at another rate than the unit's arrives as noise, as on a real line.
    long long answer_after_ms = 0;

    // Stores setup values by the unit's own field names ("fuel_full", 500).
    // Throws std::invalid_argument for a field it does not keep or a value
    // that does not fit.
    UnitScript& holding(unit_setup::Values values);
    // The write command ("~EESETD=") that stores what the unit holds, in the
    // layout of its software (see UnitMemory::write_command).
    std::string write_command(const std::string& prefix, const std::set<std::string>& dashed = {}) const;
};

class ScriptedUnit {
public:
    using Clock = std::function<SimClock::time_point()>;

    // `clock` is the unit's time, the steady clock unless a test moves time
    // by hand.
    explicit ScriptedUnit(UnitScript behaves = UnitScript(), Clock clock = SimClock::now);

    PtyUnit& line() { return pty; }
    // The unit as it is now; a change takes effect at the next serve(), and
    // assigning another script puts another unit on the line (what it stores
    // is then that script's memory). Writes the unit stored show in
    // `behaviour().memory`.
    UnitScript& behaviour() { return script; }

    // Takes every complete command the program wrote since the last call and
    // sends whatever the unit has to say by now.
    void serve();

    // Every command received, without "\r\n", and the line rate it came at.
    const std::vector<std::string>& commands() const { return received; }
    const std::vector<int>& command_rates() const { return rates; }
    int count(const std::string& command) const;

    // What the unit at its rate would answer now to `command` (its first
    // line; empty when it says nothing), without the unit hearing it.
    std::string reply_to(const std::string& command) const;
    std::string version_reply() const { return reply_to("~VER"); }

    // Answers that went out while the line ran at another rate.
    int answers_spoiled() const { return spoiled; }

    // Called with every line the unit sends, just after it went out; it may
    // change the unit (another put on the line at that very moment), which
    // then hears the next command.
    std::function<void(const std::string& line, UnitScript& unit)> after_sending;
    // The next answer to `command` has one digit changed, as noise does.
    void garble_next(const std::string& command) { sim.garble_next_answer(command); }

    static const std::string& noise;

private:
    void send_due(SimClock::time_point now);

    PtyUnit pty;
    UnitScript script;
    Clock clock;
    SimUnit sim;
    std::string unfinished;
    std::vector<std::string> received;
    std::vector<int> rates;
    // Answers held back by answer_after_ms, oldest first.
    struct Held {
        SimClock::time_point due;
        std::string line;
    };
    std::deque<Held> held;
    int spoiled = 0;
};
