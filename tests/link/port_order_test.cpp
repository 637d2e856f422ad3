// What the serial thread does with its port, in order, seen through a port
// that records it: bytes written leave the line before the settings go back
// or the rate changes; a line that finds the port closed stays queued; a
// port that cannot open is asked about again at each OK, with the port's
// reason, until the operator gives it up.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com_routes.h"
#include "fake_clock.h"
#include "recording_display.h"
#include "recording_port.h"
#include "remcal.h"
#include "serial.h"

namespace {

using Strings = std::vector<std::string>;

const std::string poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n";

class RecordedPort : public testing::Test {
protected:
    RecordedPort()
    {
        auto recording = std::make_unique<RecordingPort>(journal);
        port = recording.get();
        link = std::make_unique<SerialThread>(&display, &cal, 5023, clock, std::move(recording));
    }

    std::shared_ptr<PortJournal> journal = std::make_shared<PortJournal>();
    FakeClock clock;
    RecordingDisplay display;
    remcal cal;
    RecordingPort* port = nullptr;
    std::unique_ptr<SerialThread> link;
};

TEST_F(RecordedPort, EachPollLeavesTheLineBeforeTheRateChangesOrTheSettingsGoBack)
{
    link->RequestOpen('1', -1);
    link->run_pass();
    link->close_port();
    EXPECT_EQ(journal->take(), (Strings{
                                   "open", "configure 9600", "write " + poll, "drain", "close",
                                   "open", "configure 4800", "write " + poll, "drain", "close",
                                   "open", "configure 2400", "write " + poll, "drain", "close",
                                   "open", "configure 1200", "write " + poll, "drain", "close",
                                   // the open itself, and the poll it queued
                                   "open", "configure 9600", "write " + poll,
                                   // the operator's Close
                                   "drain", "close",
                               }));
}

TEST_F(RecordedPort, ALineThatFindsThePortClosedStaysQueuedForTheNextOpen)
{
    link->RequestOpen('1', 9600);
    link->run_pass();
    journal->take();

    port->closed_by_other_thread = true;
    link->SerialOutAppend("~SETUP\r\n");
    link->run_pass();
    EXPECT_EQ(journal->take(), Strings{"closed by the other thread"});

    link->RequestOpen('1', 9600);
    link->run_pass();
    link->run_pass();
    const Strings after = journal->take();
    const Strings expected = {"open", "configure 9600", "write ~SETUP\r\n", "write " + poll};
    ASSERT_GE(after.size(), expected.size());
    EXPECT_EQ(Strings(after.begin(), after.begin() + 4), expected);
}

// OK tries the same open once more, and asks again when it fails; Cancel
// gives the port up, and the status line says so.
TEST_F(RecordedPort, APortThatCannotOpenIsTriedAgainAtEachOkUntilCancel)
{
    port->refuse_open = true;
    display.while_asked = [&](int question) { display.answer_retry_open = question < 3; };  // OK, OK, Cancel
    for (int rate : {-1, 9600}) {
        SCOPED_TRACE(rate);
        display.questions = 0;
        link->RequestOpen('1', rate);
        EXPECT_TRUE(link->is_open_request_pending());
        link->run_pass();
        EXPECT_FALSE(link->is_open_request_pending());
        EXPECT_EQ(display.questions, 3);
        EXPECT_EQ(journal->take(), Strings(3, "open refused"));
        EXPECT_FALSE(link->is_port_open());
        EXPECT_EQ(display.last_text(Show::status_text, 0), "COM1 not opened");
        EXPECT_FALSE(link->is_in_unit_query());
        // The question is about what the port said.
        const OpenFailure asked = display.open_failures().back();
        EXPECT_EQ(asked.device, com_device_path('1'));
        EXPECT_EQ(asked.reason, "Permission denied");
        EXPECT_TRUE(asked.access_denied);

        // Nor does the query's baud search ask again by itself.
        clock.advance(8001);
        link->run_pass();
        EXPECT_EQ(display.questions, 3);
        EXPECT_TRUE(journal->take().empty());
    }
}

// The adapter plugged in while the question is up: the OK that follows
// opens it, at the rate that failed, and the pounding goes on from there.
TEST_F(RecordedPort, ADevicePluggedInBetweenTheAnswersOpensAtTheNextOk)
{
    port->refuse_open = true;
    display.answer_retry_open = true;
    display.while_asked = [&](int question) { port->refuse_open = question < 2; };
    link->RequestOpen('1', -1);
    link->run_pass();
    EXPECT_EQ(display.questions, 2);
    EXPECT_FALSE(link->is_open_request_pending());
    EXPECT_TRUE(link->is_port_open());
    EXPECT_TRUE(link->is_in_unit_query());
    EXPECT_EQ(journal->take(), (Strings{
                                   "open refused", "open refused",
                                   "open", "configure 9600", "write " + poll, "drain", "close",
                                   "open", "configure 4800", "write " + poll, "drain", "close",
                                   "open", "configure 2400", "write " + poll, "drain", "close",
                                   "open", "configure 1200", "write " + poll, "drain", "close",
                                   "open", "configure 9600", "write " + poll,
                               }));
}

}  // namespace
