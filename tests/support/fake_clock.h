// A clock the test moves by hand, for the new-unit query's waits and the
// age of the live readings.
#pragma once

#include <atomic>

#include "link_clock.h"

class FakeClock : public LinkClock {
public:
    long long now_ms() const override { return now; }
    void advance(long long ms) { now += ms; }

private:
    std::atomic<long long> now{0};
};
