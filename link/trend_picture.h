// What the trend page draws, worked out apart from any window: for each
// reading ticked, its valid values over the time shown, gathered into one
// column of the plot each (the lowest and highest value that fell there,
// and the first and last, so that a spike one frame long still shows at any
// span), broken where no live data came or the unit reported a fault; the
// periods of each fault with its code; and the periods without live data.
#pragma once

#include <cstddef>
#include <vector>

#include "live_store.h"

struct TrendColumn {
    int column;
    float first, low, high, last;
};

struct TrendRun {
    long long from_ms, to_ms;  // on the link's clock
    int fault;                 // the unit's fault code; -1 for a period without live data
};

struct TrendLine {
    std::size_t reading;  // its place among the live readings
    bool any = false;     // a valid value came in the time shown
    float low = 0, high = 0;  // the range of those values
    std::vector<std::vector<TrendColumn>> pieces;  // each drawn unbroken, columns rising
    std::vector<TrendRun> faults;
};

struct TrendPicture {
    long long from_ms = 0, to_ms = 0;  // the time shown, on the link's clock
    long long began_ms = 0;            // when the live data began: the axis's 0
    int columns = 0;
    bool recorded = false;             // any frame has been recorded
    std::vector<TrendLine> lines;      // in the order asked for
    std::vector<TrendRun> gaps;

    // The plot's column of a moment in the time shown.
    int column_of(long long ms) const;
    // The fault code the line's reading had at `ms`, -1 for none.
    int fault_at(std::size_t line, long long ms) const;
};

// The picture of `readings` (places among the live readings, numbers only)
// from `from_ms` to `to_ms` across `columns` columns. A period without live
// data shows wherever it falls in that time, also when the frame before it
// lies earlier; the time after the last frame counts as without live data
// once it is longer than a reading takes to go old on the "diag" page.
TrendPicture trend_picture(const LiveStore& store, const std::vector<std::size_t>& readings, long long from_ms,
                           long long to_ms, int columns);
