/*
 * Converts UTC seconds to local calendar time with _localtime64_s, which returns zero on success.
 */
#include "wall_clock.h"

bool local_calendar(long long utc_seconds, std::tm* out)
{
    const __time64_t seconds = static_cast<__time64_t>(utc_seconds);
    return _localtime64_s(out, &seconds) == 0;
}
