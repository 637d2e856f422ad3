// Records the unit's live data into a LiveStore as it arrives. It stands
// between the serial thread and the display the thread was given, handing
// every change on unchanged: each live line the dispatcher shows on the
// "list" page is decoded again here, into a model of the recorder's own,
// and its readings go into the frame being gathered; a stop of the live
// data (the port closed, Reboot sent) ends it. So the recorder needs no
// hook in the thread, and records on every page from Diag on.
//
// A frame is one round of the live lines: it begins with the first line
// after the last frame and ends once it holds every line the frame before
// held (the unit's own round, whatever its order), or when one of its lines
// comes again (a round with a line lost). It takes the time its first line
// arrived.
#pragma once

#include <mutex>

#include "link_clock.h"
#include "link_display.h"
#include "live_store.h"
#include "remcal.h"
#include "wall_clock.h"

class LiveRecorder : public LinkDisplay {
public:
    // All three outlive the recorder.
    LiveRecorder(LinkDisplay& shown_on, LiveStore& store, const LinkClock& clock = steady_link_clock(),
                 const WallClock& wall = system_wall_clock());

    void show(DisplayChange change) override;
    void after_shown(std::function<void()> then) override { display.after_shown(std::move(then)); }
    bool ask_retry_open(const OpenFailure& failure) override { return display.ask_retry_open(failure); }
    bool is_window_shown() override { return display.is_window_shown(); }
    void post_command(int command_id) override { display.post_command(command_id); }
    bool wait_for_room(int timeout_ms) override { return display.wait_for_room(timeout_ms); }

    // The frame being gathered goes into the store as it is: the live data
    // has stopped (the command line's watch ends).
    void finish();

private:
    // Under mutex.
    void take(LiveLine line, const wxString& text);
    void commit();
    void begin_frame();

    LinkDisplay& display;
    LiveStore& frames;
    const LinkClock& clock;
    const WallClock& wall;

    std::mutex mutex;
    remcal decoder;  // the live lines as the dispatcher decodes them, apart from the shown model
    LiveFrame gathering;
    unsigned char last_lines = 0;  // the lines of the last frame stored
    bool stopped_since_frame = false;
    bool any_frame = false;
    long long last_start_ms = 0;
    // The last few intervals between frames: the shortest is the round's
    // period, which a pause does not stretch.
    static constexpr int intervals_kept = 4;
    long long intervals[intervals_kept] = {};
    int intervals_seen = 0;
};
