// The window's side of the serial link's display: whatever the serial thread
// hands over is queued and applied on the GUI thread, in the order handed
// over. The event loop applies the queue when it wakes, a slice at a time so
// that the window keeps reacting under a flood of readings; the connect and
// programming waits apply it whole at every poll themselves, because a
// progress dialog's update does not let the queued wake-up through.
// Raw-traffic lines that follow one another in the queue go onto the page in
// one change. The serial thread waits (wait_for_room) while the window is far
// behind, so the queue stays bounded: nothing is dropped or reordered.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "link_display.h"
#include "live_age_display.h"

class MyNotebook;

class WindowLinkDisplay : public wxEvtHandler, public LinkDisplay {
public:
    // Handed-over steps the serial thread may run ahead of the window
    // before it waits; it goes on once half of them are applied.
    static constexpr std::size_t default_queue_limit = 4000;

    // `clock` times how old the live readings shown are.
    WindowLinkDisplay(wxFrame* main_window, MyNotebook* nbook, std::size_t limit = default_queue_limit,
                      const LinkClock& clock = steady_link_clock());

    void show(DisplayChange change) override;
    void after_shown(std::function<void()> then) override;
    bool ask_retry_open(const OpenFailure& failure) override;
    bool is_window_shown() override { return window_shown.load(); }
    void post_command(int command_id) override;
    bool wait_for_room(int timeout_ms) override;

    // GUI thread: the main window came on screen, or left it.
    void set_window_shown(bool shown) { window_shown = shown; }
    // GUI thread: applies everything handed over so far, in order.
    void apply_pending() { apply_for(-1); }
    // Something handed over waits to be applied.
    bool has_pending();
    // GUI thread, before the serial thread is stopped: a question still
    // open is answered Cancel, and nothing more is applied.
    void close();

    const std::size_t queue_limit;
    // How long the event loop spends on the queue before it handles other
    // events (input, drawing, timers) and comes back for the rest.
    static constexpr int slice_ms = 20;
    // The pause between slices, in which the event loop's other sources
    // (input, drawing, timers) are served first.
    static constexpr int pause_ms = 2;

private:
    // A display change, or (when `call` is set) something to run in turn.
    struct Step {
        DisplayChange change;
        std::function<void()> call;
    };
    void hand_over(Step step);
    // Applies the queue in order until it is empty or, when `budget_ms` is
    // not negative, that time is spent; true when it is empty.
    bool apply_for(int budget_ms);
    void apply_from_event_loop();
    void apply(const DisplayChange& change);

    wxFrame* da_frame;
    MyNotebook* da_nbook;
    std::atomic<bool> window_shown{false};

    std::mutex queue_mutex;
    std::condition_variable answered;
    std::condition_variable room;
    std::deque<Step> pending;   // under queue_mutex
    bool wake_posted = false;   // under queue_mutex: an apply is on its way
    bool closing = false;       // under queue_mutex
    bool applying = false;      // GUI thread only
    // Hears every change applied, to tell how old the live readings are.
    LiveAgeDisplay live_age;
    // The next slice of a queue that one slice could not empty. A timer, not
    // another queued call: the toolkit handles queued calls one after the
    // other until none is left, input and drawing waiting meanwhile.
    wxTimer next_slice;
};
