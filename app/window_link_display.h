// The window's side of the serial link's display: whatever the serial thread
// hands over is queued and applied on the GUI thread, in the order handed
// over. The event loop applies the queue when it wakes; the connect and
// programming waits apply it at every poll themselves, because a progress
// dialog's update does not let the queued wake-up through.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <wx/event.h>
#include <wx/frame.h>

#include "link_display.h"

class MyNotebook;

class WindowLinkDisplay : public wxEvtHandler, public LinkDisplay {
public:
    WindowLinkDisplay(wxFrame* frame, MyNotebook* nbook);

    void show(DisplayChange change) override;
    void after_shown(std::function<void()> then) override;
    bool ask_retry_open() override;
    bool is_window_shown() override { return window_shown.load(); }
    void post_command(int command_id) override;

    // GUI thread: the main window came on screen, or left it.
    void set_window_shown(bool shown) { window_shown = shown; }
    // GUI thread: applies everything handed over so far, in order.
    void apply_pending();
    // Something handed over waits to be applied.
    bool has_pending();
    // GUI thread, before the serial thread is stopped: a question still
    // open is answered Cancel, and nothing more is applied.
    void close();

private:
    using Step = std::function<void()>;
    void hand_over(Step step);
    void apply(const DisplayChange& change);

    wxFrame* da_frame;
    MyNotebook* da_nbook;
    std::atomic<bool> window_shown{false};

    std::mutex queue_mutex;
    std::condition_variable answered;
    std::deque<Step> pending;   // under queue_mutex
    bool wake_posted = false;   // under queue_mutex
    bool closing = false;       // under queue_mutex
    bool applying = false;      // GUI thread only
};
