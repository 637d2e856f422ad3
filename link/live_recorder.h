// Records the unit's live data into a LiveStore as it arrives. It stands
// between the serial thread and the display the thread was given, handing
// every change on unchanged: each live line the dispatcher shows on the
// "list" page is decoded again here, into a model of the recorder's own,
// and its readings go into the frame being gathered; a stop of the live
// data (the port closed, Reboot sent) ends it. So the recorder needs no
// hook in the thread, and records on every page from Diag on.
//
// A frame is one round of the live lines. A round begins with "~MASTER,",
// and the frame takes the time that line arrived; it ends once it holds
// every line the rounds since the live data began (or last stopped) have
// held, or when the next "~MASTER," comes (a round with a line lost). Lines
// that come with no "~MASTER," before them (its line lost, or the stream
// first heard mid-round) make a frame of their own, timed by the first. A
// stop or a silence ends the round under way as it is, and what the rounds
// held is learnt again from the next one, so that a round cut short leaves
// no mark on the frames after it.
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

    // What becomes of the round under way when recording ends.
    enum class RoundUnderWay {
        dropped,  // ended by the one watching (its time up, Ctrl-C): the rest of it would still come
        kept,     // ended by the line (the port closed): nothing more of it can come
    };
    // Recording ends here: nothing that comes later goes into the store, so
    // that the store holds no more than what was taken from it afterwards
    // (the command line's watch prints each frame, then saves them all).
    void finish(RoundUnderWay round);

private:
    // Under mutex.
    void take(LiveLine line, const wxString& text);
    void commit();
    void begin_frame(long long now);
    // The live data has stopped or fallen silent: what a round holds is
    // learnt again.
    void end_rounds();
    // No line for longer than this is a silence: as the "diag" page greys a
    // reading, three of the round's periods, never less than two seconds.
    long long silence_ms() const;
    // A round from its "~MASTER," to every line the rounds hold.
    bool round_whole() const;

    LinkDisplay& display;
    LiveStore& frames;
    const LinkClock& clock;
    const WallClock& wall;

    std::mutex mutex;
    remcal decoder;  // the live lines as the dispatcher decodes them, apart from the shown model
    LiveFrame gathering;
    long long gathering_last_ms = 0;   // when its last line came
    unsigned char round_lines = 0;     // every line the rounds since the last stop held; 0: none yet
    bool stopped_since_frame = false;
    bool any_frame = false;
    bool finished = false;
    long long last_start_ms = 0;
    // The last few intervals between frames: the shortest is the round's
    // period, which a pause does not stretch.
    static constexpr int intervals_kept = 4;
    long long intervals[intervals_kept] = {};
    int intervals_seen = 0;
};
