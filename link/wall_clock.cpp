#include "wall_clock.h"

#include <chrono>

namespace {

class SystemWallClock final : public WallClock {
public:
    long long utc_ms() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int utc_offset_minutes(long long at_ms) const override
    {
        const long long seconds = at_ms >= 0 ? at_ms / 1000 : -((-at_ms + 999) / 1000);
        std::tm local{};
        if (!local_calendar(seconds, &local))
            return 0;
        return static_cast<int>((seconds_of_calendar(local) - seconds) / 60);
    }
};

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long days_from_civil(long long year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

}  // namespace

const WallClock& system_wall_clock()
{
    static const SystemWallClock clock;
    return clock;
}

long long seconds_of_calendar(const std::tm& time)
{
    const long long days = days_from_civil(time.tm_year + 1900LL, static_cast<unsigned>(time.tm_mon + 1),
                                           static_cast<unsigned>(time.tm_mday));
    return days * 86400 + time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}
