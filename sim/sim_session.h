// The simulated unit on its line: assembles the program's bytes into
// command lines, hears them only at its own speed, and turns the unit's
// answers into bytes. Every line received and sent, and what the unit did
// beyond replying, goes to the log.
#pragma once

#include <functional>
#include <string>

#include "sim_unit.h"

class SimSession {
public:
    using Log = std::function<void(char direction, const std::string& line)>;

    // `log` receives '<' for a line received, '>' for a line sent and '#'
    // for a remark.
    SimSession(SimUnit& unit, int own_rate, Log log);

    // Bytes the program wrote while its end ran at `line_rate`; returns what
    // the unit sends back at once.
    std::string on_bytes(const std::string& bytes, int line_rate, SimClock::time_point now);
    // What the unit sends of its own by `now` (delayed answers, live data).
    std::string on_time(int line_rate, SimClock::time_point now);

    // What a line at the wrong speed delivers: bytes without a line end.
    static const std::string noise;

private:
    std::string send_due(int line_rate, SimClock::time_point now);
    void log_remarks();

    SimUnit& unit;
    int rate;
    Log log;
    std::string unfinished;
    int last_mismatch_rate = -1;
};
