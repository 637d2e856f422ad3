// The simulated unit's live readings and the five lines it streams them in
// once asked for live data. Readings drift slowly so that the operator sees
// them move; any reading that carries a fault code can be made to report a
// fault instead of its value.
#pragma once

#include <map>
#include <string>
#include <vector>

class LiveData {
public:
    // The readings that carry a fault code, by the names the options use:
    // PALT IAS ADT DUTY DALT VSP TAS MACH OAT TAT LGPH RGPH LKF RKF HDG BALT BARO.
    static const std::vector<std::string>& fault_names();

    // Makes `reading` report fault `code` (0 to 99) instead of its value.
    // False for an unknown reading or code.
    bool set_fault(const std::string& reading, int code);

    // Makes `reading` report fault `code` for `on_s` seconds in every
    // `period_s` seconds of the stream, its value the rest of the time: a
    // fault that comes and goes. False for an unknown reading, a code out of
    // 0 to 99, or an `on_s` not within the period.
    bool set_intermittent_fault(const std::string& reading, int code, double on_s, double period_s);

    // The five lines for the given step of the stream, `seconds` after it
    // began: "~MASTER,", "~MASTER2,", "~MASTER3,", "~ANALOG,", "~DIGITAL,".
    std::vector<std::string> lines(long step, double seconds = 0) const;

private:
    std::map<std::string, int> faults;
    struct Intermittent {
        int code;
        double on_s, period_s;
    };
    std::map<std::string, Intermittent> intermittent;
};
