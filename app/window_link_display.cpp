#include "window_link_display.h"

#include <memory>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "note_book.h"
#include "notebook_changes.h"

WindowLinkDisplay::WindowLinkDisplay(wxFrame* frame, MyNotebook* nbook) : da_frame(frame), da_nbook(nbook) {}

void WindowLinkDisplay::show(DisplayChange change)
{
    if (!wxThread::IsMain()) {
        hand_over([this, change = std::move(change)] { apply(change); });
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
    hand_over(std::move(then));
}

void WindowLinkDisplay::post_command(int command_id)
{
    hand_over([this, command_id] {
        wxCommandEvent command(wxEVT_MENU, command_id);
        da_frame->GetEventHandler()->AddPendingEvent(command);
    });
}

bool WindowLinkDisplay::ask_retry_open()
{
    struct Answer {
        bool given = false;
        bool retry = false;
    };
    auto answer = std::make_shared<Answer>();
    auto ask = [this, answer] {
        const int button = wxMessageBox(open_failure_question, open_failure_caption,
                                        wxOK | wxCANCEL | wxICON_ERROR, da_frame);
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
    hand_over(ask);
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
        CallAfter(&WindowLinkDisplay::apply_pending);
    }
}

void WindowLinkDisplay::apply_pending()
{
    // A step that shows a question runs a modal loop, which may call this
    // again; the outer call goes on with the queue in order afterwards.
    if (applying)
        return;
    applying = true;
    for (;;) {
        Step step;
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            if (pending.empty() || closing) {
                wake_posted = false;
                break;
            }
            step = std::move(pending.front());
            pending.pop_front();
        }
        step();
    }
    applying = false;
}

bool WindowLinkDisplay::has_pending()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return !pending.empty();
}

void WindowLinkDisplay::close()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    closing = true;
    pending.clear();
    answered.notify_all();
}

void WindowLinkDisplay::apply(const DisplayChange& change)
{
    if (change.target == Show::status_text) {
        da_frame->SetStatusText(change.text, change.number);
        return;
    }
    apply_to_notebook(*da_nbook, change);
}
