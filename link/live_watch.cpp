/*
 * Judges from the times readings were shown which are still live, and words the result as one
 * sign. The shortest of a reading's recent intervals sets how long it may go without a new value.
 * Showings and stops draw numbers from one counter, so their order is known even within the same
 * millisecond. Age is worked out only when asked for, so a caller has to ask again once
 * next_change_ms has run out.
 */
#include "live_watch.h"

#include <algorithm>

LiveWatch::LiveWatch(const LinkClock& source, std::size_t count) : clock(&source), readings(count) {}

void LiveWatch::shown(std::size_t index)
{
    if (index >= readings.size())
        return;
    Reading& reading = readings[index];
    const long long now = clock->now_ms();
    // The first showing has no interval before it. Once four are kept, a new one overwrites the
    // oldest: the fifth goes to slot 0.
    if (reading.ever_shown) {
        reading.intervals[reading.intervals_seen % intervals_kept] = now - reading.shown_ms;
        ++reading.intervals_seen;
    }
    reading.ever_shown = true;
    reading.shown_ms = now;
    reading.shown_event = ++events;
}

void LiveWatch::made_from(std::size_t index, std::size_t source)
{
    if (index >= readings.size() || source >= readings.size() || index == source)
        return;
    readings[index].source = source;
    readings[index].has_source = true;
}

void LiveWatch::stopped(const std::string& why)
{
    stop_event = ++events;
    stop_reason = why;
}

// Intervals of 1000, 1000 and 5000 ms give a period of 1000 and a wait of 3000; a period of 200
// gives 600, raised to 2000.
long long LiveWatch::wait_ms(const Reading& reading) const
{
    long long period = first_period_ms;
    const std::size_t kept = std::min(reading.intervals_seen, intervals_kept);
    if (kept > 0)
        period = *std::min_element(reading.intervals, reading.intervals + kept);
    return std::max(least_wait_ms, periods_missed * period);
}

bool LiveWatch::old_by_itself(const Reading& reading, long long now) const
{
    return reading.ever_shown && (stopped_since(reading) || now - reading.shown_ms >= wait_ms(reading));
}

// Looks one step back only: the source is judged by itself, not by its own source. A source not
// yet shown makes nothing old.
bool LiveWatch::is_old(const Reading& reading, long long now) const
{
    if (old_by_itself(reading, now))
        return true;
    return reading.ever_shown && reading.has_source && old_by_itself(readings[reading.source], now);
}

long long LiveWatch::age_ms(const Reading& reading, long long now) const
{
    long long age = now - reading.shown_ms;
    if (reading.has_source && readings[reading.source].ever_shown)
        age = std::max(age, now - readings[reading.source].shown_ms);
    return age;
}

LiveWatch::View LiveWatch::view() const
{
    const long long now = clock->now_ms();
    View view;
    // Made, not assigned: MinGW's GCC 12 sees a null dereference in
    // vector<bool>::assign on an empty vector, wrongly.
    view.old = std::vector<bool>(readings.size(), false);
    std::size_t shown_count = 0;
    std::size_t old_count = 0;
    bool all_old_by_stop = true;
    long long newest_old_age = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& reading = readings[i];
        if (!reading.ever_shown)
            continue;
        ++shown_count;
        if (!is_old(reading, now))
            continue;
        view.old[i] = true;
        const long long age = age_ms(reading, now);
        // The sign gives the least age among the old readings, so that it holds for each of them:
        // ages of 5 and 12 seconds read "5 s".
        newest_old_age = old_count == 0 ? age : std::min(newest_old_age, age);
        ++old_count;
        // A single reading shown again after the stop, and gone old by time since, keeps the
        // reason off the sign.
        all_old_by_stop = all_old_by_stop && stopped_since(reading);
    }
    if (shown_count == 0)
        return view;
    if (old_count == 0) {
        view.sign = Sign::live;
        view.text = "Live readings";
    } else if (old_count < shown_count) {
        view.sign = Sign::some_old;
        view.text = "GREYED READINGS ARE OLD: no update for " + age_text(newest_old_age);
    } else {
        view.sign = Sign::all_old;
        view.text = "OLD READINGS: no live data for " + age_text(newest_old_age);
        if (all_old_by_stop && !stop_reason.empty())
            view.text += " (" + stop_reason + ")";
    }
    return view;
}

long long LiveWatch::next_change_ms() const
{
    const long long now = clock->now_ms();
    long long next = -1;
    const auto sooner = [&next](long long in_ms) { next = next < 0 ? in_ms : std::min(next, in_ms); };
    bool any_old = false;
    long long newest_old_age = 0;
    for (const Reading& reading : readings) {
        if (!reading.ever_shown)
            continue;
        if (is_old(reading, now)) {
            // An age of 5300 ms asks for a new look in 700 ms, an exact 5000 in 1000, so never in
            // 0.
            const long long age = age_ms(reading, now);
            newest_old_age = any_old ? std::min(newest_old_age, age) : age;
            any_old = true;
        } else {
            // A reading made from another goes old with it too; the other's
            // own turn is in this loop as well.
            sooner(reading.shown_ms + wait_ms(reading) - now);
        }
    }
    // The sign counts the age in whole seconds.
    if (any_old)
        sooner(1000 - newest_old_age % 1000);
    return next;
}

std::string LiveWatch::age_text(long long age_ms)
{
    // A negative age counts as 0. 185 seconds read "3 min 5 s"; from 3600 on the seconds are
    // dropped, so 7500 read "2 h 5 min".
    const long long seconds = std::max(0LL, age_ms) / 1000;
    if (seconds < 60)
        return std::to_string(seconds) + " s";
    if (seconds < 3600)
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}
