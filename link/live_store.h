// What the unit's live data was, frame by frame, for as long as a working
// day: the trend page plots it and File > Save Readings (and the command
// line's watch) writes it as CSV. A ring of fixed-size frames, allocated
// whole when the store is made, so that it holds at most `capacity` frames
// in `bytes()` of memory and never grows: once full, each new frame takes
// the place of the oldest. The serial thread appends; the GUI thread
// reads; every call is safe from either.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "live_readings.h"
#include "link_display.h"

// One frame: the readings of one round of the unit's live lines ("~MASTER,"
// to "~DIGITAL,"), with the time its first line arrived.
struct LiveFrame {
    long long steady_ms = 0;  // on the link's clock (LinkClock)
    long long utc_ms = 0;     // on the wall clock (WallClock)
    // By place among the live readings: each number as the model held it,
    // its fault code (negative: valid; the unit's codes fit a byte).
    float values[live_reading_count] = {};
    signed char faults[live_reading_count] = {};
    char switches[4] = {};  // the switch states and gains, as received
    char gains[7] = {};
    unsigned char lines = 0;  // bit n: LiveLine n came in this frame
    // No live data came for a while before this frame (the line fell silent,
    // the port closed, the unit was told to reboot): the trend page breaks
    // its lines here.
    bool after_gap = false;

    bool has(LiveLine line) const { return (lines & (1u << static_cast<unsigned>(line))) != 0; }
    bool has_reading(std::size_t index) const { return has(live_reading(index).line); }
    // The reading's fault code, 0 or more, or -1 when it is valid (or has
    // none).
    int fault(std::size_t index) const { return faults[index]; }
    // A text reading (the switch states or the gains) as received, each
    // byte one character, as the unit's line is read.
    wxString text_reading(std::size_t index) const;
};

class LiveStore {
public:
    // Five frames a second for eight hours and ten minutes.
    static constexpr std::size_t frames_kept = 5 * 60 * (8 * 60 + 10);

    explicit LiveStore(std::size_t capacity = frames_kept);

    void append(const LiveFrame& frame);

    // Frames are numbered from 0 in the order appended; the store keeps
    // those from first_kept() up to (not including) frames_added().
    unsigned long long frames_added() const { return added.load(); }
    unsigned long long first_kept() const;
    std::size_t capacity() const { return ring_capacity; }
    // The memory the frames take.
    std::size_t bytes() const { return ring_capacity * sizeof(LiveFrame); }
    // When the first frame ever appended arrived (the trend page's time 0);
    // false before any.
    bool began(long long* steady_ms) const;

    // Up to `most` kept frames from number `from` on (or from the oldest
    // kept, if `from` has been dropped), appended to `out`; the number of
    // the first copied.
    unsigned long long copy(unsigned long long from, std::size_t most, std::vector<LiveFrame>& out) const;

    // Calls `each(number, frame)` for every kept frame from number `from` on,
    // in order, holding the store's lock: for readers that look at many
    // frames and keep little of each (the plot). The serial thread waits
    // meanwhile, so `each` does no more than that.
    template <typename Each>
    void visit(unsigned long long from, Each each) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const unsigned long long end = added.load();
        for (unsigned long long n = std::max(from, first_kept_locked()); n < end; ++n)
            each(n, ring[n % ring_capacity]);
    }
    // The number of the first kept frame that arrived at or after
    // `steady_ms` on the link's clock; frames_added() when none did.
    unsigned long long first_since(long long steady_ms) const;

private:
    unsigned long long first_kept_locked() const;

    const std::size_t ring_capacity;
    mutable std::mutex mutex;
    std::vector<LiveFrame> ring;  // capacity frames; their contents under mutex
    std::atomic<unsigned long long> added{0};
    long long began_ms = 0;  // under mutex
};
