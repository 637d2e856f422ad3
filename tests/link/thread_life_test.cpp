// The serial thread as the program runs it: started, waiting for the main
// window, posting the new-unit command, and stopping on request, also while
// the unit floods the line.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "live_lines.h"
#include "pty_unit.h"
#include "recording_display.h"
#include "remcal.h"
#include "serial.h"

namespace {

bool eventually(const std::function<bool()>& done)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SerialThreadLife : public ::testing::Test {
protected:
    void start()
    {
        link = new SerialThread(&display, &cal, 5023);
        ASSERT_EQ(link->Create(), wxTHREAD_NO_ERROR);
        ASSERT_EQ(link->Run(), wxTHREAD_NO_ERROR);
    }
    // As the main window does at shutdown: ask, wait for the end, free.
    void stop()
    {
        link->Delete();
        delete link;
        link = nullptr;
    }
    void TearDown() override
    {
        if (link != nullptr)
            stop();
    }

    RecordingDisplay display;
    remcal cal;
    SerialThread* link = nullptr;
};

TEST_F(SerialThreadLife, PostsTheNewUnitCommandOnceTheWindowIsShown)
{
    display.window_shown = false;
    start();
    ASSERT_TRUE(eventually([&] { return !display.texts(Show::status_text, 0).empty(); }));
    EXPECT_EQ(display.texts(Show::status_text, 0).front(), "Start serial thread");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(display.posted_commands().empty());

    display.window_shown = true;
    ASSERT_TRUE(eventually([&] { return !display.posted_commands().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(display.posted_commands(), std::vector<int>{5023});
    stop();
}

TEST_F(SerialThreadLife, StopsWhileWaitingForTheWindow)
{
    display.window_shown = false;
    start();
    ASSERT_TRUE(eventually([&] { return !display.all().empty(); }));
    stop();
    EXPECT_TRUE(display.posted_commands().empty());
}

TEST_F(SerialThreadLife, StopsWhileTheUnitFloodsTheLineAndClosesThePort)
{
    PtyUnit unit;
    unit.point_com('1');
    start();
    link->RequestOpen('1', 9600);
    ASSERT_TRUE(eventually([&] { return link->is_port_open(); }));

    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const std::string lines = live_lines::Master().line() + "\r\n" + live_lines::Master2().line() + "\r\n";
        while (flooding)
            unit.try_send(lines);
    });
    ASSERT_TRUE(eventually([&] { return display.texts(Show::set_master2).size() > 100; }));

    stop();
    flooding = false;
    flood.join();
    EXPECT_EQ(display.last_text(Show::status_text, 0), "COM port closed");
    EXPECT_EQ(display.texts(Show::spy_append).back(), "// port closed");
}

TEST_F(SerialThreadLife, WaitsForTheLineAndAnswersAtOnceWhenAnythingHappens)
{
    PtyUnit unit;
    unit.point_com('1');
    start();
    link->RequestOpen('1', 9600);
    std::string heard;
    ASSERT_TRUE(eventually([&] {
        heard += unit.take_received();
        return heard.find("~?\r\n") != std::string::npos;
    }));

    // A quiet line, with the query's 8 s time-out far off: the loop waits
    // instead of passing (it used to pass every 3 ms, about 100 times here).
    const int passes_before = link->passes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(link->passes() - passes_before, 2);

    // Each thing that needs the loop wakes it: a queued line...
    link->SerialOutAppend("~FRQ\r\n");
    heard.clear();
    ASSERT_TRUE(eventually([&] {
        heard += unit.take_received();
        return heard == "~FRQ\r\n";
    }));
    // ...the unit's bytes, and the raised reply flag the query waits on.
    unit.send("~ONLINE\r\n");
    heard.clear();
    ASSERT_TRUE(eventually([&] {
        heard += unit.take_received();
        return heard == "~VER\r\n";
    }));
    EXPECT_EQ(link->get_query_state(), SerialThread::q_VER);

    // ...and the adapter pulled out.
    unit.close_master();
    ASSERT_TRUE(eventually([&] { return !link->is_port_open(); }));
    EXPECT_EQ(display.last_text(Show::status_text, 0), "COM port closed");
}

}  // namespace
