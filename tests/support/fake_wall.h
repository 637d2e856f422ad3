// The wall's time for a test on a FakeClock: it moves with that clock, from
// a fixed date, in a zone `offset_minutes` east of UTC.
#pragma once

#include "fake_clock.h"
#include "wall_clock.h"

class FakeWall : public WallClock {
public:
    explicit FakeWall(const FakeClock& steady_clock, int offset_minutes = 0)
        : steady(steady_clock), offset(offset_minutes)
    {
    }
    long long utc_ms() const override { return 1'765'000'000'000LL + steady.now_ms(); }
    int utc_offset_minutes(long long) const override { return offset; }

private:
    const FakeClock& steady;
    int offset;
};
