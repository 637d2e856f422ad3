// The window's side of the link display: changes handed over from another
// thread are applied on the GUI thread in order, a change made on the GUI
// thread comes after them, the open-failure question waits for its answer,
// and nothing is applied once the window has closed the display.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include "dialog_script.h"
#include "note_book.h"
#include "remcal.h"
#include "window_link_display.h"

namespace {

class WindowLinkDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "link display");
        window->CreateStatusBar(5);
        nb = new MyNotebook(window, -1, &cal, wxDefaultPosition, wxDefaultSize, 0);
        window->Show();
        display = std::make_unique<WindowLinkDisplay>(window, nb);
        dialogs.Register();
    }
    void TearDown() override
    {
        dialogs.Unregister();
        display.reset();
        window->Destroy();
    }

    // Runs `work` on another thread, as the serial thread would.
    void from_worker(const std::function<void()>& work)
    {
        std::thread worker(work);
        worker.join();
    }

    static DisplayChange spy(const char* line) { return {Show::spy_append, line, 0}; }

    remcal cal;
    wxFrame* window = nullptr;
    MyNotebook* nb = nullptr;
    std::unique_ptr<WindowLinkDisplay> display;
    DialogScript dialogs;
};

TEST_F(WindowLinkDisplayTest, HandedOverChangesApplyInOrderBeforeAChangeMadeHere)
{
    bool raised = false;
    from_worker([&] {
        display->show(spy("first"));
        display->show({Show::status_text, "Got SETUP", 0});
        display->show(field_choice_change(SetupField::lorIn, 2));
        display->after_shown([&] { raised = nb->get_lorIn() == 2; });
        display->show(spy("second"));
    });
    EXPECT_EQ(nb->spy_text(), "\n");  // nothing yet: the GUI thread has not run
    display->show(spy("third"));      // made here: applied at once, behind them
    EXPECT_EQ(nb->spy_text(), "\nfirst\nsecond\nthird\n");
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(0), "Got SETUP");
    EXPECT_TRUE(raised);
}

TEST_F(WindowLinkDisplayTest, EventLoopAppliesWhatWasHandedOver)
{
    from_worker([&] { display->show(spy("queued")); });
    for (int i = 0; i < 100 && nb->spy_text() == "\n"; ++i) {
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessPendingEvents();
    }
    EXPECT_EQ(nb->spy_text(), "\nqueued\n");
}

// The question's own text, then the device and the system's reason, and for
// an account without access how to get it.
TEST_F(WindowLinkDisplayTest, OpenFailureQuestionGivesTheReasonAndWaitsForTheOperator)
{
    const std::string question = "COM Port Open Failed!\nHit OK to Try Again\nHit Cancel to Terminate";
    const std::string access_hint = "\n\nThis account may not use the device. To give it access, add it to the "
                                    "group dialout:\n    sudo usermod -aG dialout $USER\nthen log out and in again.";
    const struct Case {
        OpenFailure failure;
        int answer;
        std::string message;
    } cases[] = {
        {{"/dev/ttyUSB0", "in use by another program", false}, wxID_OK,
         question + "\n\n/dev/ttyUSB0: in use by another program"},
        {{"/dev/ttyS2", "Permission denied", true}, wxID_CANCEL,
         question + "\n\n/dev/ttyS2: Permission denied" + access_hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure.reason);
        dialogs.expect([&c](wxDialog&) { return c.answer; });
        std::atomic<int> retry{-1};
        std::thread worker([&] { retry = display->ask_retry_open(c.failure) ? 1 : 0; });
        while (retry == -1) {
            display->apply_pending();
            wxMilliSleep(2);
        }
        worker.join();
        EXPECT_EQ(retry, c.answer == wxID_OK ? 1 : 0);
        const SeenDialog& asked = dialogs.seen().back();
        EXPECT_EQ(asked.title, open_failure_caption);
        EXPECT_EQ(asked.message.ToStdString(), c.message);
        EXPECT_EQ(asked.style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
        EXPECT_EQ(asked.style & wxICON_MASK, wxICON_ERROR);
    }
}

TEST_F(WindowLinkDisplayTest, ClosedDisplayAnswersCancelAndDropsWhatIsPending)
{
    std::atomic<int> retry{-1};
    std::thread worker([&] {
        display->show(spy("before the close"));
        retry = display->ask_retry_open(OpenFailure{"/dev/ttyS0", "in use by another program", false}) ? 1 : 0;
    });
    while (!display->has_pending())
        wxMilliSleep(1);
    display->close();
    worker.join();
    EXPECT_EQ(retry, 0);
    display->apply_pending();
    from_worker([&] { display->show(spy("after the close")); });
    display->apply_pending();
    EXPECT_EQ(nb->spy_text(), "\n");
    EXPECT_TRUE(dialogs.seen().empty());
}

// A unit flooding the line: the serial thread runs ahead of the window only
// so far, then waits for it; the event loop applies the queue a slice at a
// time; nothing is lost or reordered on the way.
TEST_F(WindowLinkDisplayTest, AFloodIsHeldBackAndAppliedInSlicesInOrder)
{
    // A small limit, so that the test is quick in the sanitizer builds too.
    display = std::make_unique<WindowLinkDisplay>(window, nb, 40);
    const std::size_t limit = display->queue_limit;
    const std::size_t total = limit * 30;
    std::atomic<std::size_t> handed{0};
    std::atomic<int> waits{0};
    std::thread worker([&] {
        for (std::size_t i = 0; i < total; ++i) {
            while (!display->wait_for_room(100))
                ++waits;
            display->show({Show::status_text, wxString::Format("%zu", i), 1});
            display->show(spy(wxString::Format("line %zu", i).c_str()));
            ++handed;
        }
    });
    // The window does nothing yet: the worker stops at the limit and waits.
    for (int slept = 0; waits == 0 && slept < 60000; ++slept)
        wxMilliSleep(1);
    EXPECT_GT(waits.load(), 0);
    EXPECT_LE(handed.load(), limit / 2 + 1);

    // The event loop drains it while the worker goes on.
    std::vector<wxString> statuses;
    while (handed < total || display->has_pending()) {
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessPendingEvents();
        const wxString status = window->GetStatusBar()->GetStatusText(1);
        if (statuses.empty() || statuses.back() != status)
            statuses.push_back(status);
        wxMilliSleep(1);
    }
    worker.join();
    // Seen in order, ending with the last.
    long before = -1;
    for (const wxString& status : statuses) {
        long number = -1;
        if (status.empty())
            continue;
        ASSERT_TRUE(status.ToLong(&number)) << status;
        EXPECT_GT(number, before);
        before = number;
    }
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(1), wxString::Format("%zu", total - 1));
    // The page holds the tail of the traffic, every line in its place.
    const wxString text = nb->spy_text();
    EXPECT_TRUE(text.EndsWith(wxString::Format("line %zu\n", total - 2) + wxString::Format("line %zu\n", total - 1)));
    wxString tail = text.AfterFirst('\n');
    unsigned long expected_next = 0;
    bool first = true;
    while (!tail.empty()) {
        const wxString line = tail.BeforeFirst('\n');
        tail = tail.AfterFirst('\n');
        unsigned long number = 0;
        ASSERT_TRUE(line.StartsWith("line ") && line.Mid(5).ToULong(&number)) << line;
        if (!first) {
            EXPECT_EQ(number, expected_next);
        }
        first = false;
        expected_next = number + 1;
    }
}

}  // namespace
