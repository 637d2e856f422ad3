/*
 * Keeps what is shown on a display that has no window, for a thread that collects it when it is
 * ready. Display changes, calls and command ids are queued under queue_mutex, and apply_pending
 * carries them out in the order they came. The status texts and posted commands are touched
 * without the lock, so apply_pending and their readers belong on one thread.
 */
#include "console_display.h"

#include <chrono>

void ConsoleDisplay::hand_over(Step step)
{
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        pending.push_back(std::move(step));
    }
    handed_over.notify_all();
}

void ConsoleDisplay::show(DisplayChange change)
{
    hand_over(Step{std::move(change), nullptr, 0});
}

void ConsoleDisplay::after_shown(std::function<void()> then)
{
    // The empty change only fills the step: apply_pending looks at the call first.
    hand_over(Step{DisplayChange{Show::spy_append, wxString()}, std::move(then), 0});
}

void ConsoleDisplay::post_command(int command_id)
{
    // An id of 0 would be taken for no command.
    hand_over(Step{DisplayChange{Show::spy_append, wxString()}, nullptr, command_id});
}

bool ConsoleDisplay::ask_retry_open(const OpenFailure& failure)
{
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        failures.push_back(failure);
    }
    handed_over.notify_all();
    // Nobody is asked, so the answer is no; the failure is kept at once, without waiting for
    // apply_pending.
    return false;
}

void ConsoleDisplay::apply_pending()
{
    std::deque<Step> taken;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        // Emptying the queue first lets the steps run unlocked: a call may hand over another step
        // without deadlock, and that one waits for the next apply_pending.
        taken.swap(pending);
    }
    for (Step& step : taken) {
        if (step.call)
            step.call();
        else if (step.command != 0)
            posted.push_back(step.command);
        else if (step.change.target == Show::status_text && step.change.number >= 0 &&
                 step.change.number < status_fields)
            status[step.change.number] = step.change.text;
    }
}

void ConsoleDisplay::wait_for_handover(int timeout_ms)
{
    std::unique_lock<std::mutex> lock(queue_mutex);
    // Returns at once when steps are already queued, and leaves them there for apply_pending.
    handed_over.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return !pending.empty(); });
}

wxString ConsoleDisplay::status_text(int field) const
{
    return field >= 0 && field < status_fields ? status[field] : wxString();
}

std::vector<int> ConsoleDisplay::posted_commands() const
{
    return posted;
}

std::vector<OpenFailure> ConsoleDisplay::open_failures() const
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return failures;
}
