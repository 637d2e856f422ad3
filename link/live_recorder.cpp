#include "live_recorder.h"

#include <algorithm>
#include <cstring>

#include "live_watch.h"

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
        take(line, change.text);
    } else if (change.target == Show::live_stopped) {
        std::lock_guard<std::mutex> lock(mutex);
        commit();
        stopped_since_frame = true;
    }
    display.show(std::move(change));
}

void LiveRecorder::finish()
{
    std::lock_guard<std::mutex> lock(mutex);
    commit();
}

void LiveRecorder::take(LiveLine line, const wxString& text)
{
    {
        wxMutexLocker model_lock(decoder.get_mutex());
        if (!parse_live_line(decoder, line, text))
            return;
    }
    const unsigned bit = 1u << static_cast<unsigned>(line);
    // The line comes again: the round it began is over, one of its lines lost.
    if ((gathering.lines & bit) != 0)
        commit();
    if (gathering.lines == 0)
        begin_frame();
    gathering.lines = static_cast<unsigned char>(gathering.lines | bit);
    for (std::size_t i = 0; i < live_reading_count; ++i) {
        const LiveReadingInfo& reading = live_reading(i);
        if (reading.line != line)
            continue;
        if (!reading.is_number()) {
            const std::string bytes = reading.text(decoder).ToStdString(wxConvISO8859_1);
            const bool switches = reading.target == Show::set_switch_d;
            char* into = switches ? gathering.switches : gathering.gains;
            const std::size_t room = switches ? sizeof gathering.switches : sizeof gathering.gains;
            std::memset(into, ' ', room);
            std::memcpy(into, bytes.data(), std::min(room, bytes.size()));
            continue;
        }
        gathering.values[i] = reading.value(decoder);
        const int fault = reading.fault != nullptr ? reading.fault(decoder) : -1;
        gathering.faults[i] = static_cast<signed char>(std::clamp(fault, -1, 127));
    }
    // The unit's round is whole: every line the last frame had has come.
    if (last_lines != 0 && (gathering.lines & last_lines) == last_lines)
        commit();
}

void LiveRecorder::begin_frame()
{
    const long long now = clock.now_ms();
    gathering.steady_ms = now;
    gathering.utc_ms = wall.utc_ms();
    bool gap = stopped_since_frame;
    if (any_frame) {
        const long long interval = now - last_start_ms;
        long long period = LiveWatch::first_period_ms;
        if (intervals_seen > 0)
            period = *std::min_element(intervals, intervals + std::min(intervals_seen, intervals_kept));
        // As the "diag" page greys a reading: no new one for three of its
        // periods, never less than two seconds.
        gap = gap || interval > std::max(LiveWatch::least_wait_ms, LiveWatch::periods_missed * period);
        if (!gap) {
            intervals[intervals_seen % intervals_kept] = interval;
            ++intervals_seen;
        }
    }
    gathering.after_gap = gap;
    stopped_since_frame = false;
    any_frame = true;
    last_start_ms = now;
}

void LiveRecorder::commit()
{
    if (gathering.lines == 0)
        return;
    frames.append(gathering);
    last_lines = gathering.lines;
    gathering = LiveFrame();
}
