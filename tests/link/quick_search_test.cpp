// The command line's quick search for the unit's rate: how long it waits at
// each rate, round by round.
#include <cstring>

#include <gtest/gtest.h>

#include "quick_search.h"
#include "serial.h"

namespace {

// At each rate the wait covers the poll and the shortest answer on the line,
// ten bits a character, with room for the unit to turn round; it grows from
// round to round for a slower unit, never beyond the window's wait; and one
// round over the four rates takes no more than the 1.5 s --help promises.
TEST(QuickSearch, EachWaitCoversTheLineAndGrowsRoundByRound)
{
    const long long characters =
        static_cast<long long>(std::strlen(SerialThread::online_poll) + std::strlen("~ONLINE\r\n"));
    long long first_round = 0;
    for (const int rate : {9600, 4800, 2400, 1200}) {
        SCOPED_TRACE(rate);
        const long long line_ms = characters * 10 * 1000 / rate;
        EXPECT_GE(quick_online_wait_ms(rate, 1) - line_ms, 100);
        EXPECT_GT(quick_online_wait_ms(rate, 2), quick_online_wait_ms(rate, 1));
        for (int round = 2; round <= 12; ++round) {
            EXPECT_GE(quick_online_wait_ms(rate, round), quick_online_wait_ms(rate, round - 1));
            EXPECT_LE(quick_online_wait_ms(rate, round), SerialThread::online_wait_ms);
        }
        first_round += quick_online_wait_ms(rate, 1);
    }
    EXPECT_LE(first_round, 1500);
}

}  // namespace
