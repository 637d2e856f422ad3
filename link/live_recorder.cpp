/*
 * Gathers single live lines into frames for the store. show() takes the mutex, has take() decode
 * the line into the frame being gathered, and passes the change on after the lock is released.
 * take() calls begin_frame() for the first line of a frame and commit() when the round is over,
 * which appends the frame and empties it for the next. Committed rounds feed back into the
 * decisions: their lines tell round_whole() what to expect, and the times between frame starts set
 * the limit in silence_ms().
 */
#include "live_recorder.h"

#include <algorithm>
#include <cstring>

#include "live_watch.h"

namespace {

constexpr unsigned bit_of(LiveLine line)
{
    return 1u << static_cast<unsigned>(line);
}

constexpr unsigned char all_lines = static_cast<unsigned char>((1u << live_line_count) - 1);

}  // namespace

LiveRecorder::LiveRecorder(LinkDisplay& shown_on, LiveStore& store, const LinkClock& link_clock,
                           const WallClock& wall_clock)
    : display(shown_on), frames(store), clock(link_clock), wall(wall_clock)
{
}

void LiveRecorder::show(DisplayChange change)
{
    const LiveLine line = live_line_of_row(change.target);
    if (line != LiveLine::count) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!finished)
            take(line, change.text);
    } else if (change.target == Show::live_stopped) {
        std::lock_guard<std::mutex> lock(mutex);
        commit();
        // Must follow commit(), which can add this round's lines to round_lines; in the other
        // order they would outlive the reset.
        end_rounds();
    }
    // Moved from only now, as take() reads the text by reference.
    display.show(std::move(change));
}

void LiveRecorder::finish(RoundUnderWay round)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (round == RoundUnderWay::kept)
        commit();
    // Left empty, so that a later live_stopped finds nothing to commit.
    gathering = LiveFrame();
    finished = true;
}

void LiveRecorder::take(LiveLine line, const wxString& text)
{
    {
        wxMutexLocker model_lock(decoder.get_mutex());
        if (!parse_live_line(decoder, line, text))
            return;
    }
    const long long now = clock.now_ms();
    const unsigned bit = bit_of(line);
    // The rest of a round that fell silent halfway is not this round's.
    if (gathering.lines != 0 && now - gathering_last_ms > silence_ms()) {
        commit();
        end_rounds();
    }
    // A new round; or a line come again: the round it began is over, one of
    // its lines (its "~MASTER,", perhaps) lost.
    if (gathering.lines != 0 && (line == LiveLine::master || (gathering.lines & bit) != 0))
        commit();
    if (gathering.lines == 0)
        begin_frame(now);
    gathering.lines = static_cast<unsigned char>(gathering.lines | bit);
    gathering_last_ms = now;
    for (std::size_t i = 0; i < live_reading_count; ++i) {
        const LiveReadingInfo& reading = live_reading(i);
        if (reading.line != line)
            continue;
        if (!reading.is_number()) {
            const std::string bytes = reading.text(decoder).ToStdString(wxConvISO8859_1);
            const bool switches = reading.target == Show::set_switch_d;
            char* into = switches ? gathering.switches : gathering.gains;
            const std::size_t room = switches ? sizeof gathering.switches : sizeof gathering.gains;
            // A shorter text is padded with spaces and a longer one cut to the room; no
            // terminating zero is kept.
            std::memset(into, ' ', room);
            std::memcpy(into, bytes.data(), std::min(room, bytes.size()));
            continue;
        }
        gathering.values[i] = reading.value(decoder);
        const int fault = reading.fault != nullptr ? reading.fault(decoder) : -1;
        // Held to what a signed byte can carry: a code of 200 is stored as 127, and -1 stands for
        // no fault.
        gathering.faults[i] = static_cast<signed char>(std::clamp(fault, -1, 127));
    }
    if (round_whole())
        commit();
}

// When earlier rounds held three lines, the third of them completes the frame at once, without
// waiting for the next round to begin.
bool LiveRecorder::round_whole() const
{
    // Until a round has been seen whole, a round is the five lines.
    const unsigned char expected = round_lines != 0 ? round_lines : all_lines;
    return gathering.has(LiveLine::master) && (gathering.lines & expected) == expected;
}

// With a shortest interval of 200 ms, three periods make 600 ms and the least wait of 2000 ms
// wins; before any interval is known, 3 times 1000 gives 3000 ms.
long long LiveRecorder::silence_ms() const
{
    long long period = LiveWatch::first_period_ms;
    if (intervals_seen > 0)
        period = *std::min_element(intervals, intervals + std::min(intervals_seen, intervals_kept));
    return std::max(LiveWatch::least_wait_ms, LiveWatch::periods_missed * period);
}

void LiveRecorder::begin_frame(long long now)
{
    gathering.steady_ms = now;
    gathering.utc_ms = wall.utc_ms();
    bool gap = stopped_since_frame;
    if (any_frame) {
        const long long interval = now - last_start_ms;
        // Judged by the earlier intervals alone: this one is stored only afterwards, and not at
        // all if it is a gap.
        gap = gap || interval > silence_ms();
        if (!gap) {
            // The slots are reused in turn, the fifth interval replacing the first.
            intervals[intervals_seen % intervals_kept] = interval;
            ++intervals_seen;
        }
    }
    gathering.after_gap = gap;
    stopped_since_frame = false;
    any_frame = true;
    last_start_ms = now;
}

void LiveRecorder::end_rounds()
{
    round_lines = 0;
    stopped_since_frame = true;
}

void LiveRecorder::commit()
{
    if (gathering.lines == 0)
        return;
    frames.append(gathering);
    // A round from its first line on tells what the rounds hold.
    if (gathering.has(LiveLine::master))
        round_lines = static_cast<unsigned char>(round_lines | gathering.lines);
    gathering = LiveFrame();
}
