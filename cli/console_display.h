// The command line's side of the serial link's display. The serial thread
// hands its changes over from its own thread; they wait here until the main
// thread applies them, in the order handed over, so that a reply's flag
// (raised by an after_shown call) goes up on the main thread behind what the
// reply changed, as in the window. Nothing is drawn: the main thread keeps
// the status fields' texts, which name what a refused reply lacked.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "link_display.h"

class ConsoleDisplay : public LinkDisplay {
public:
    // Serial thread.
    void show(DisplayChange change) override;
    void after_shown(std::function<void()> then) override;
    // Nobody is there to try again: the failure is kept for the main thread
    // to report, and the answer is Cancel.
    bool ask_retry_open(const OpenFailure& failure) override;
    bool is_window_shown() override { return true; }
    void post_command(int command_id) override;

    // Main thread: applies everything handed over so far, in order.
    void apply_pending();
    // Main thread: returns once something is handed over, or after
    // `timeout_ms`.
    void wait_for_handover(int timeout_ms);

    // As applied so far: the text of status field `field` (0 to 4), and the
    // commands posted, in order.
    wxString status_text(int field) const;
    std::vector<int> posted_commands() const;
    // Every open failure, in order; any thread.
    std::vector<OpenFailure> open_failures() const;

private:
    // A display change, or (when `call` is set) something to run in turn.
    struct Step {
        DisplayChange change;
        std::function<void()> call;
        int command = 0;  // a posted command, when neither of the others
    };
    void hand_over(Step step);

    mutable std::mutex queue_mutex;
    std::condition_variable handed_over;
    std::deque<Step> pending;            // under queue_mutex
    std::vector<OpenFailure> failures;   // under queue_mutex

    // Main thread only.
    static constexpr int status_fields = 5;
    wxString status[status_fields];
    std::vector<int> posted;
};
