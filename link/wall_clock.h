// The time of day as the readings' records give it: UTC milliseconds, and
// the local time's offset from UTC at a given moment (which changes with
// summer time, so it is asked for each moment). Tests give a clock of their
// own; the system's is one file a platform for its local calendar
// (local_calendar_posix.cpp, local_calendar_windows.cpp).
#pragma once

#include <ctime>

class WallClock {
public:
    virtual ~WallClock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual long long utc_ms() const = 0;
    // Local time minus UTC at `utc_ms`, in minutes: 60 for +01:00.
    virtual int utc_offset_minutes(long long utc_ms) const = 0;
};

// The system's clock and time zone.
const WallClock& system_wall_clock();

// The local calendar time of `utc_seconds`; false when the system cannot
// tell it.
bool local_calendar(long long utc_seconds, std::tm* out);
// Seconds from 1970-01-01 to the calendar day and time in `time` (taken as
// UTC, whatever its time zone).
long long seconds_of_calendar(const std::tm& time);
