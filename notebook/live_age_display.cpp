#include "live_age_display.h"

#include <algorithm>

#include "note_book.h"

LiveAgeDisplay::LiveAgeDisplay(MyNotebook* nbook, const LinkClock& clock)
    : da_nbook(nbook), watch(clock, live_reading_count), due(this)
{
    // The dispatcher works B-P out from the pressure altitude of the last
    // "~MASTER," line and the baro altitude of this "~MASTER3," line.
    watch.made_from(static_cast<std::size_t>(live_reading_index(Show::set_BnP)),
                    static_cast<std::size_t>(live_reading_index(Show::set_PALT)));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refresh(); });
}

void LiveAgeDisplay::applied(const DisplayChange& change)
{
    if (stopped)
        return;
    if (change.target == Show::live_stopped) {
        watch.stopped(change.text.ToStdString());
        refresh();
        return;
    }
    const int reading = live_reading_index(change.target);
    if (reading < 0)
        return;
    watch.shown(static_cast<std::size_t>(reading));
    seen[static_cast<std::size_t>(reading)] = true;
    // A fresh value of a reading the page already shows live changes only
    // when it falls due, which the timer already waits for: the common
    // case, many times a second, stays cheap.
    if (!shown_live[static_cast<std::size_t>(reading)] || !due.IsRunning())
        refresh();
}

void LiveAgeDisplay::refresh()
{
    if (stopped)
        return;
    const LiveWatch::View age = watch.view();
    da_nbook->show_live_age(age);
    for (std::size_t i = 0; i < shown_live.size(); ++i)
        shown_live[i] = seen[i] && i < age.old.size() && !age.old[i];
    const long long next = watch.next_change_ms();
    if (next < 0) {
        due.Stop();
        return;
    }
    due.StartOnce(static_cast<int>(std::min<long long>(std::max<long long>(next, 1), 24LL * 3600 * 1000)));
}

void LiveAgeDisplay::stop()
{
    stopped = true;
    due.Stop();
}
