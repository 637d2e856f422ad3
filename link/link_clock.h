// Time as the new-unit query measures it. The serial thread reads a steady
// clock; tests give it one they move by hand, so the query's 8, 10 and 15
// second waits are tested without waiting.
#pragma once

class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds from an arbitrary start; never goes back.
    virtual long long now_ms() const = 0;
};

// The system's monotonic clock.
const LinkClock& steady_link_clock();

// Milliseconds since the last Start on a given clock.
class Stopwatch {
public:
    explicit Stopwatch(const LinkClock& clock) : source(&clock) {}
    void Start() { started = source->now_ms(); }
    long long Time() const { return source->now_ms() - started; }

private:
    const LinkClock* source;
    long long started = 0;
};
