#include "window_link_display.h"

#include <chrono>
#include <memory>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "note_book.h"
#include "notebook_changes.h"

WindowLinkDisplay::WindowLinkDisplay(wxFrame* main_window, MyNotebook* nbook, std::size_t limit,
                                     const LinkClock& clock)
    : queue_limit(limit), da_frame(main_window), da_nbook(nbook), live_age(nbook, clock), next_slice(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { apply_from_event_loop(); });
}

void WindowLinkDisplay::show(DisplayChange change)
{
    if (!wxThread::IsMain()) {
        hand_over(Step{std::move(change), nullptr});
        return;
    }
    // Made on the GUI thread (a line queued by a command, a close): it
    // applies at once, behind whatever the serial thread handed over first.
    apply_pending();
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        if (closing)
            return;
    }
    apply(change);
}

void WindowLinkDisplay::after_shown(std::function<void()> then)
{
    hand_over(Step{DisplayChange{Show::status_text, wxString(), 0}, std::move(then)});
}

void WindowLinkDisplay::post_command(int command_id)
{
    after_shown([this, command_id] {
        wxCommandEvent command(wxEVT_MENU, command_id);
        da_frame->GetEventHandler()->AddPendingEvent(command);
    });
}

bool WindowLinkDisplay::ask_retry_open(const OpenFailure& failure)
{
    struct Answer {
        bool given = false;
        bool retry = false;
    };
    auto answer = std::make_shared<Answer>();
    auto ask = [this, answer, message = open_failure_message(failure)] {
        const int button = wxMessageBox(message, open_failure_caption, wxOK | wxCANCEL | wxICON_ERROR, da_frame);
        std::lock_guard<std::mutex> lock(queue_mutex);
        answer->given = true;
        answer->retry = button == wxOK;
        answered.notify_all();
    };
    if (wxThread::IsMain()) {
        apply_pending();
        ask();
        return answer->retry;
    }
    after_shown(ask);
    std::unique_lock<std::mutex> lock(queue_mutex);
    answered.wait(lock, [&] { return answer->given || closing; });
    return answer->given && answer->retry;
}

void WindowLinkDisplay::hand_over(Step step)
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (closing)
        return;
    pending.push_back(std::move(step));
    if (!wake_posted) {
        wake_posted = true;
        CallAfter(&WindowLinkDisplay::apply_from_event_loop);
    }
}

bool WindowLinkDisplay::wait_for_room(int timeout_ms)
{
    std::unique_lock<std::mutex> lock(queue_mutex);
    if (pending.size() < queue_limit)
        return true;
    return room.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                         [&] { return closing || pending.size() <= queue_limit / 2; });
}

void WindowLinkDisplay::apply_from_event_loop()
{
    // More is waiting after a slice: come back once the loop's other
    // sources had their turn. Until then no new wake-up is posted (the
    // flag stays raised), so that the toolkit, which handles posted calls
    // one after the other until none is left, returns to its loop.
    if (!applying && !apply_for(slice_ms))
        next_slice.StartOnce(pause_ms);
}

bool WindowLinkDisplay::apply_for(int budget_ms)
{
    // A step that shows a question runs a modal loop, which may call this
    // again; the outer call goes on with the queue in order afterwards.
    if (applying)
        return false;
    applying = true;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    std::vector<wxString> spy_lines;
    bool emptied = false;
    for (;;) {
        Step step;
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            if (pending.empty() || closing) {
                wake_posted = false;
                emptied = true;
                break;
            }
            if (budget_ms >= 0 && std::chrono::steady_clock::now() > give_up)
                break;
            // The serial thread may go on once half the queue is applied.
            const auto take_front = [&] {
                Step front = std::move(pending.front());
                pending.pop_front();
                if (pending.size() == queue_limit / 2)
                    room.notify_all();
                return front;
            };
            const auto is_spy_line = [](const Step& next) {
                return !next.call && next.change.target == Show::spy_append;
            };
            step = take_front();
            // Raw-traffic lines in a row go onto the page together.
            if (is_spy_line(step)) {
                spy_lines.push_back(std::move(step.change.text));
                while (!pending.empty() && is_spy_line(pending.front()))
                    spy_lines.push_back(take_front().change.text);
            }
        }
        if (!spy_lines.empty()) {
            da_nbook->spy_append_lines(spy_lines);
            spy_lines.clear();
        } else if (step.call) {
            step.call();
        } else {
            apply(step.change);
        }
    }
    applying = false;
    room.notify_all();
    return emptied;
}

bool WindowLinkDisplay::has_pending()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return !pending.empty();
}

void WindowLinkDisplay::close()
{
    next_slice.Stop();
    live_age.stop();
    std::lock_guard<std::mutex> lock(queue_mutex);
    closing = true;
    pending.clear();
    answered.notify_all();
    room.notify_all();
}

void WindowLinkDisplay::apply(const DisplayChange& change)
{
    if (change.target == Show::status_text) {
        da_frame->SetStatusText(change.text, change.number);
        return;
    }
    apply_to_notebook(*da_nbook, change);
    live_age.applied(change);
}
