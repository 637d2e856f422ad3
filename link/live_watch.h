// How old the live readings on the screen are. A unit that stops sending
// (its power gone, rebooted, the cable out) leaves its last readings on the
// "diag" page; a technician must never take them for live ones. The watch is
// told each time a reading is shown afresh and when the live data has
// stopped for certain; it says which readings are old, and the sign that
// tells the operator so. Plain C++ on a LinkClock: the tests move the clock
// by hand, and the window only shows what it is given.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link_clock.h"

class LiveWatch {
public:
    // Readings are numbered 0 to `readings` - 1.
    LiveWatch(const LinkClock& clock, std::size_t readings);

    // A reading was shown afresh, from a line the unit just sent.
    void shown(std::size_t reading);
    // `reading` is worked out from `source` too (B-P from the pressure
    // altitude): it is old whenever `source` is.
    void made_from(std::size_t reading, std::size_t source);
    // No live line can come (the port closed, the unit told to reboot):
    // every reading shown so far is old from now on. `why` ends the sign.
    void stopped(const std::string& why);

    enum class Sign {
        none,      // no reading shown yet: the page's placeholders say so
        live,      // every reading shown is live
        some_old,  // some are old
        all_old,   // every reading shown is old
    };
    struct View {
        std::vector<bool> old;  // by reading: shown, and old now
        Sign sign = Sign::none;
        std::string text;       // the sign's words
    };
    // What the page shows now.
    View view() const;
    // Milliseconds until view() changes if nothing is shown or stopped
    // meanwhile; -1 when only a new reading or a stop can change it.
    long long next_change_ms() const;

    // A reading is old once no new value has come for this many of its
    // periods (the shortest of its last few intervals: a pause in the
    // stream does not stretch it), and never sooner than least_wait_ms
    // (a busy window or line delays a value by that much).
    static constexpr long long periods_missed = 3;
    static constexpr long long least_wait_ms = 2000;
    // The period taken until a reading has been shown twice.
    static constexpr long long first_period_ms = 1000;
    static constexpr std::size_t intervals_kept = 4;

    // "25 s", "3 min 5 s", "2 h 5 min".
    static std::string age_text(long long age_ms);

private:
    struct Reading {
        bool ever_shown = false;
        long long shown_ms = 0;
        unsigned long long shown_event = 0;  // orders the show against stops
        long long intervals[intervals_kept] = {};
        std::size_t intervals_seen = 0;
        std::size_t source = 0;
        bool has_source = false;
    };
    long long wait_ms(const Reading& reading) const;
    bool old_by_itself(const Reading& reading, long long now) const;
    bool is_old(const Reading& reading, long long now) const;
    // Since its value or its source's came, whichever is older.
    long long age_ms(const Reading& reading, long long now) const;
    bool stopped_since(const Reading& reading) const { return reading.shown_event <= stop_event; }

    const LinkClock* clock;
    std::vector<Reading> readings;
    unsigned long long events = 0;
    unsigned long long stop_event = 0;  // 0: never stopped
    std::string stop_reason;
};
