#include "trend_picture.h"

#include <algorithm>

#include "live_watch.h"

int TrendPicture::column_of(long long ms) const
{
    if (to_ms <= from_ms || columns <= 0)
        return 0;
    const long long column = (ms - from_ms) * columns / (to_ms - from_ms);
    return static_cast<int>(std::clamp<long long>(column, 0, columns - 1));
}

int TrendPicture::fault_at(std::size_t line, long long ms) const
{
    if (line >= lines.size())
        return -1;
    for (const TrendRun& run : lines[line].faults) {
        if (run.from_ms <= ms && ms <= run.to_ms)
            return run.fault;
    }
    return -1;
}

namespace {

// A line being gathered frame by frame.
struct Gathering {
    TrendLine line;
    unsigned line_bit = 0;   // its live line's bit in LiveFrame::lines; 0: never drawn
    bool broken = true;      // the next value starts a new piece
    bool in_fault = false;   // the last frame had a fault (line.faults.back())
};

void add_value(Gathering& each, int column, float value)
{
    TrendLine& line = each.line;
    line.low = line.any ? std::min(line.low, value) : value;
    line.high = line.any ? std::max(line.high, value) : value;
    line.any = true;
    if (each.broken || line.pieces.empty()) {
        line.pieces.emplace_back();
        each.broken = false;
    }
    std::vector<TrendColumn>& piece = line.pieces.back();
    if (!piece.empty() && piece.back().column == column) {
        TrendColumn& last = piece.back();
        last.low = std::min(last.low, value);
        last.high = std::max(last.high, value);
        last.last = value;
        return;
    }
    piece.push_back(TrendColumn{column, value, value, value, value});
}

}  // namespace

TrendPicture trend_picture(const LiveStore& store, const std::vector<std::size_t>& readings, long long from_ms,
                           long long to_ms, int columns)
{
    TrendPicture picture;
    picture.from_ms = from_ms;
    picture.to_ms = std::max(to_ms, from_ms + 1);
    picture.columns = std::max(columns, 1);
    picture.recorded = store.began(&picture.began_ms);
    std::vector<Gathering> gathering(readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        gathering[i].line.reading = readings[i];
        if (readings[i] < live_reading_count && live_reading(readings[i]).is_number())
            gathering[i].line_bit = 1u << static_cast<unsigned>(live_reading(readings[i]).line);
    }

    bool any_frame = false;
    long long last_ms = 0;
    // A period without live data begins at the frame before it, which may
    // lie before the time shown: that frame is looked at too, not drawn.
    const unsigned long long first = store.first_since(from_ms);
    // The store's lock is held meanwhile: a frame costs a few steps a reading.
    store.visit(first > 0 ? first - 1 : 0, [&](unsigned long long, const LiveFrame& frame) {
        if (frame.steady_ms > picture.to_ms)
            return;
        if (frame.after_gap && any_frame)
            picture.gaps.push_back(TrendRun{std::max(last_ms, picture.from_ms), frame.steady_ms, -1});
        any_frame = true;
        last_ms = frame.steady_ms;
        if (frame.steady_ms < picture.from_ms)
            return;
        const int column = picture.column_of(frame.steady_ms);
        for (Gathering& each : gathering) {
            const std::size_t reading = each.line.reading;
            if ((frame.lines & each.line_bit) == 0 || frame.after_gap) {
                each.broken = true;
                each.in_fault = false;
                if ((frame.lines & each.line_bit) == 0)
                    continue;
            }
            const int fault = frame.faults[reading];
            if (fault >= 0) {
                // A fault goes on until a frame without it.
                if (each.in_fault && each.line.faults.back().fault == fault)
                    each.line.faults.back().to_ms = frame.steady_ms;
                else
                    each.line.faults.push_back(TrendRun{frame.steady_ms, frame.steady_ms, fault});
                each.in_fault = true;
                each.broken = true;
                continue;
            }
            if (each.in_fault)
                each.line.faults.back().to_ms = frame.steady_ms;
            each.in_fault = false;
            add_value(each, column, frame.values[reading]);
        }
    });
    // Silence since the last frame, whether or not it lies in the time shown.
    if (any_frame && picture.to_ms - last_ms > LiveWatch::least_wait_ms)
        picture.gaps.push_back(TrendRun{std::max(last_ms, picture.from_ms), picture.to_ms, -1});
    for (Gathering& each : gathering)
        picture.lines.push_back(std::move(each.line));
    return picture;
}
