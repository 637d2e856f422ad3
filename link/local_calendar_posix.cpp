/*
 * Converts UTC seconds to local calendar time with localtime_r; false on failure.
 */
#include "wall_clock.h"

bool local_calendar(long long utc_seconds, std::tm* out)
{
    const std::time_t seconds = static_cast<std::time_t>(utc_seconds);
    return localtime_r(&seconds, out) != nullptr;
}
