// The serial thread's loop over a real pseudo-terminal: open requests and
// baud pounding, the output queue, line assembly, the echo rule and counters,
// and a device that goes away.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "link_fixture.h"
#include "posix_serial_port.h"

namespace {

using Strings = std::vector<std::string>;

const std::string poll_line = "~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n";
const std::string poll_command = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

class SerialLoop : public LinkFixture {};

TEST_F(SerialLoop, OpenRequestOpensThePortAndQueuesTheOnlinePoll)
{
    link->RequestOpen('1', 9600);
    EXPECT_FALSE(link->is_port_open());  // carried out by the loop, not here
    link->run_pass();

    const Strings shown = display.described();
    const Strings first = {
        "spy_append(// open port 1 9600 request registered)",
        "status_text 4 (COM1:9600:8:N:1)",
        "status_text 0 (COM port open)",
    };
    const Strings last = {
        "status_text 2 ()",
        "status_text 3 ()",
        "live_stopped(port reopened)",
        "spy_append(" + poll_line + ")",
        "spy_append(// port open request processed)",
    };
    ASSERT_GT(shown.size(), first.size() + last.size());
    const auto form_begins = shown.begin() + static_cast<std::ptrdiff_t>(first.size());
    const auto form_ends = shown.end() - static_cast<std::ptrdiff_t>(last.size());
    EXPECT_EQ(Strings(shown.begin(), form_begins), first);
    EXPECT_EQ(Strings(form_ends, shown.end()), last);
    // Between them, no field of the form, and no unit named, until the unit
    // now on the line has reported them: every field emptied, and nothing else.
    std::set<std::string> emptied;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (entry->form.box != FormBox::none)
            emptied.insert("set_" + std::string(entry->name) + (entry->choices != nullptr ? " -1" : "()"));
    }
    EXPECT_EQ(std::set<std::string>(form_begins, form_ends), emptied);
    EXPECT_TRUE(link->is_port_open());
    EXPECT_TRUE(link->is_in_unit_query());
    EXPECT_EQ(unit.line().line_rate(), 9600);
    ASSERT_TRUE(pump_until([&] { return unit.commands().size() == 1; }));
    EXPECT_EQ(unit.commands(), Strings{poll_command});
}

TEST_F(SerialLoop, OnlyTheLastOfTwoRequestsIsCarriedOut)
{
    link->RequestOpen('2', 4800);
    link->RequestOpen('1', 2400);
    link->run_pass();
    EXPECT_EQ(display.texts(Show::spy_append)[0], "// open port 2 4800 request registered");
    EXPECT_EQ(display.texts(Show::spy_append)[1], "// open port 1 2400 request registered");
    EXPECT_EQ(display.texts(Show::status_text, 4), Strings{"COM1:2400:8:N:1"});
    EXPECT_EQ(link->get_baud(), 2400);
}

TEST_F(SerialLoop, RateZeroKeepsTheRateOfTheLastOpen)
{
    open_at(2400);
    link->RequestOpen('1', 0);
    link->run_pass();
    EXPECT_EQ(display.texts(Show::status_text, 4), (Strings{"COM1:2400:8:N:1", "COM1:2400:8:N:1"}));
    EXPECT_EQ(unit.line().line_rate(), 2400);
}

TEST_F(SerialLoop, NegativeRatePoundsEachRateOnceThenOpensAtTheCurrentRate)
{
    link->RequestOpen('1', -1);
    link->run_pass();
    EXPECT_EQ(display.texts(Show::status_text, 4),
              (Strings{"COM1:9600:8:N:1", "COM1:4800:8:N:1", "COM1:2400:8:N:1", "COM1:1200:8:N:1",
                       "COM1:9600:8:N:1"}));
    std::string received;
    ASSERT_TRUE(pump_until([&] { received += unit.line().take_received(); return received.size() >= 5 * poll_line.size(); }, false));
    pump_for(std::chrono::milliseconds(20), false);
    received += unit.line().take_received();
    std::string polls;
    for (int i = 0; i < 5; ++i)
        polls += poll_line;
    EXPECT_EQ(received, polls);
    // The pounding writes directly: only the queued poll shows on the raw-traffic page.
    const Strings echoed = display.texts(Show::spy_append);
    EXPECT_EQ(std::count(echoed.begin(), echoed.end(), poll_line), 1);
    EXPECT_EQ(link->get_baud(), 9600);
}

TEST_F(SerialLoop, LinesQueuedWhileClosedGoOutInOrderAfterTheOpen)
{
    link->SerialOutAppend("~A\r\n");
    link->SerialOutAppend("~B\r\n");
    EXPECT_EQ(display.texts(Show::spy_append), (Strings{"~A\r\n", "~B\r\n"}));  // echoed when queued
    link->run_pass();
    unit.serve();
    EXPECT_TRUE(unit.commands().empty());

    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return unit.commands().size() >= 3; }));
    EXPECT_EQ(unit.commands(), (Strings{"~A", "~B", poll_command}));

    std::unique_ptr<wxString> none{link->SerialOutNext()};
    EXPECT_EQ(none, nullptr);
}

// A setup write is answered by "~WRITTEN" or "~ERROR" after it went out:
// a reply that came before (owed for a block of a cancelled round) must not
// count for it, so the loop clears the write flags as it writes one, and
// counts it as sent only when it went out.
TEST_F(SerialLoop, ASetupWriteGoesOutWithItsWriteFlagsCleared)
{
    const std::string first = unit.behaviour().write_command("~EESET=");
    const std::string second = unit.behaviour().write_command("~EESET2=");
    unit.behaviour().silent_to = {"~EESET", "~EESET2"};  // answers come from the test
    link->SerialOutAppend(wxString(first + "\r\n"));
    link->run_pass();  // the port is closed: nothing goes
    EXPECT_EQ(link->setup_writes_sent(), 0u);
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return unit.count(first) == 1 && link->got_msg_type(SerialThread::msg_ONLINE); }));
    EXPECT_EQ(link->setup_writes_sent(), 1u);

    link->proc_line("~WRITTEN");  // late, for the first block
    link->proc_line("~ERROR");
    ASSERT_TRUE(link->got_msg_type(SerialThread::msg_WRITTEN));
    link->SerialOutAppend(wxString(second + "\r\n"));
    link->SerialOutAppend("~FRQ\r\n");
    ASSERT_TRUE(pump_until([&] { return unit.count(second) == 1; }));
    EXPECT_EQ(link->setup_writes_sent(), 2u);
    EXPECT_FALSE(link->got_msg_type(SerialThread::msg_WRITTEN));
    EXPECT_FALSE(link->got_msg_type(SerialThread::msg_ERROR));
    EXPECT_TRUE(link->got_msg_type(SerialThread::msg_ONLINE));  // the other flags stay

    // Other lines leave the count and the flags alone.
    link->proc_line("~WRITTEN");
    ASSERT_TRUE(pump_until([&] { return unit.count("~FRQ") == 1; }));
    EXPECT_EQ(link->setup_writes_sent(), 2u);
    EXPECT_TRUE(link->got_msg_type(SerialThread::msg_WRITTEN));
}

TEST_F(SerialLoop, AssemblesLinesAcrossReadsAtEveryTerminator)
{
    open_at(9600);
    display.take();

    unit.line().send("~ONL");
    ASSERT_TRUE(pump_until([&] { return !display.texts(Show::status_text, 1).empty(); }, false));
    EXPECT_EQ(display.texts(Show::status_text, 1), Strings{"0:4"});  // no line yet, four bytes
    EXPECT_TRUE(display.texts(Show::set_online).empty());

    unit.line().send("INE\r\n");
    ASSERT_TRUE(pump_until([&] { return link->got_msg_type(SerialThread::msg_ONLINE); }, false));
    EXPECT_EQ(display.texts(Show::set_online), Strings{"~ONLINE"});
    EXPECT_EQ(display.last_text(Show::status_text, 1), "0:9");  // this chunk's terminators not yet counted

    // NUL and any other byte belong to the line; 0xA8 ends it like CR or LF.
    unit.line().send(std::string("~ERROR\0X\xff\xA8~WRITTEN\r", 19));
    ASSERT_TRUE(pump_until([&] { return link->got_msg_type(SerialThread::msg_WRITTEN); }, false));
    const std::vector<DisplayChange> shown = display.all();
    const auto error = std::find_if(shown.begin(), shown.end(),
                                    [](const DisplayChange& c) { return c.target == Show::set_error; });
    ASSERT_NE(error, shown.end());
    EXPECT_EQ(error->text.length(), 9u);
    EXPECT_EQ(error->text, wxString("~ERROR") + wxUniChar(0) + "X" + wxUniChar(0xFF));
    EXPECT_EQ(display.texts(Show::set_written), Strings{"~WRITTEN"});

    unit.line().send("\n");
    ASSERT_TRUE(pump_until([&] { return display.last_text(Show::status_text, 1) == "4:29"; }, false));
}

TEST_F(SerialLoop, EchoesOnlyTheLinesAfterTheOnlineReply)
{
    open_at(9600);
    display.take();
    unit.line().send("early\r\n~ONLINE\r\nlater\n");
    ASSERT_TRUE(pump_until([&] { return display.texts(Show::spy_append).size() == 2; }, false));
    // The empty line after "~ONLINE" is offered too; the page ignores it.
    EXPECT_EQ(display.texts(Show::spy_append), (Strings{"", "later"}));

    // A new open clears the flags: the echo waits for the next online reply.
    link->RequestOpen('1', 9600);
    link->run_pass();
    display.take();
    unit.line().send("quiet\n");
    ASSERT_TRUE(pump_until([&] { return !display.texts(Show::status_text, 1).empty(); }, false));
    pump_for(std::chrono::milliseconds(20), false);
    EXPECT_EQ(display.texts(Show::spy_append), Strings{});
}

TEST_F(SerialLoop, AReopenedPortStartsWithoutTheUnfinishedLine)
{
    unit.line().send("sent before the open");
    link->run_pass();  // closed: reads nothing
    EXPECT_TRUE(display.texts(Show::status_text, 1).empty());

    open_at(4800);
    unit.line().send("noise without a line end");
    // Only these 24 bytes count: what came before the open was dropped.
    ASSERT_TRUE(pump_until([&] { return display.last_text(Show::status_text, 1) == "0:24"; }, false));

    link->RequestOpen('1', 9600);
    link->run_pass();
    unit.line().send("~ONLINE\r\n");
    ASSERT_TRUE(pump_until([&] { return link->got_msg_type(SerialThread::msg_ONLINE); }, false));
    EXPECT_EQ(display.texts(Show::set_online), Strings{"~ONLINE"});
}

TEST_F(SerialLoop, OpeningAnOpenPortClosesItFirstAndClosingTwiceShowsNothing)
{
    open_at(9600);
    display.take();
    EXPECT_EQ(link->open_port('1', 4800), 0);
    EXPECT_EQ(RecordingDisplay::describe_all(display.take()),
              (Strings{"status_text 0 (COM port closed)", "spy_append(// port closed)",
                       "live_stopped(port closed)", "status_text 4 (COM1:4800:8:N:1)",
                       "status_text 0 (COM port open)"}));
    link->close_port();
    EXPECT_EQ(display.take().size(), 3u);
    link->close_port();
    EXPECT_TRUE(display.take().empty());
    EXPECT_FALSE(link->is_port_open());
}

TEST_F(SerialLoop, AnyOtherPortCharacterOpensCOM1)
{
    for (char digit : {'0', 'A'}) {
        EXPECT_EQ(link->open_port(digit, 9600), 0);
        EXPECT_EQ(display.last_text(Show::status_text, 4), "COM1:9600:8:N:1");
        EXPECT_TRUE(link->is_port_open());
    }
}

// A program given the device itself opens it whatever the COM port's route
// says, and names it where the COM port would stand.
TEST_F(SerialLoop, AGivenDeviceIsOpenedInsteadOfTheComPorts)
{
    setenv("QUORVEX_COM1", "/dev/quorvex-missing", 1);
    link->use_device(unit.line().device());
    link->RequestOpen('1', 4800);
    link->run_pass();
    ASSERT_TRUE(link->is_port_open());
    EXPECT_EQ(display.last_text(Show::status_text, 4), unit.line().device() + ":4800:8:N:1");
    ASSERT_TRUE(pump_until([&] { return unit.commands().size() == 1; }));
    EXPECT_EQ(unit.command_rates(), std::vector<int>{4800});

    // A device that cannot open is the program's to report: the question
    // names it, and nothing goes to standard error.
    link->use_device("/dev/quorvex-missing");
    testing::internal::CaptureStderr();
    EXPECT_EQ(link->open_port('1', 9600), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(display.open_failures().back().device, "/dev/quorvex-missing");
}

// The question is about the device and the system's reason, as the port
// gave them.
TEST_F(SerialLoop, AFailedOpenAsksTheOperatorWithTheReasonAndShowsNothingElse)
{
    setenv("QUORVEX_COM2", "/dev/quorvex-missing", 1);
    PosixSerialPort other_program;
    OpenFailure not_expected;
    ASSERT_TRUE(other_program.open(unit.line().device(), &not_expected)) << not_expected.reason;
    struct Case {
        char port;
        std::string device;
        const char* reason;
        bool retry;
        int result;
    } cases[] = {
        {'2', "/dev/quorvex-missing", "No such file or directory", true, 1},
        {'1', unit.line().device(), "in use by another program", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        display.answer_retry_open = c.retry;
        testing::internal::CaptureStderr();
        EXPECT_EQ(link->open_port(c.port, 4800), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string explained = std::string("COM") + c.port + " (" + c.device + "): " + c.reason;
        EXPECT_NE(said.find(explained), std::string::npos) << said;
        const OpenFailure asked = display.open_failures().back();
        EXPECT_EQ(asked.device, c.device);
        EXPECT_EQ(asked.reason, c.reason);
        EXPECT_FALSE(asked.access_denied);
    }
    EXPECT_EQ(display.questions, 2);
    EXPECT_TRUE(display.all().empty());
    EXPECT_FALSE(link->is_port_open());
    EXPECT_EQ(link->get_baud(), 9600);
}

// A pulled adapter: the read or the write fails for good. The port is closed
// the ordinary way, and an Open works again once a device is back.
TEST_F(SerialLoop, ADeviceThatGoesAwayClosesThePort)
{
    for (bool line_queued : {false, true}) {
        SCOPED_TRACE(line_queued ? "found by the write" : "found by the read");
        auto gone = std::make_unique<ScriptedUnit>();
        gone->line().point_com('1');
        open_at(9600);
        ASSERT_TRUE(pump_until([&] { return !gone->line().take_received().empty(); }, false));
        display.take();

        gone->line().close_master();
        if (line_queued)
            link->SerialOutAppend("~VER\r\n");
        link->run_pass();

        Strings expected{"status_text 0 (COM port closed)", "spy_append(// port closed)",
                         "live_stopped(adapter pulled out)"};
        if (line_queued)
            expected.insert(expected.begin(), {"spy_append(~VER\r\n)", "status_text 0 (s_wr fail !IOPending!)"});
        EXPECT_EQ(display.described(), expected);
        EXPECT_FALSE(link->is_port_open());
        link->run_pass();  // and nothing more happens
        EXPECT_EQ(display.described(), expected);
    }

    unit.line().point_com('1');
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return unit.commands().size() == 1; }));
    EXPECT_EQ(unit.commands(), Strings{poll_command});
}

}  // namespace

// Once the port closes or the unit is told to reboot, no live line can
// come: the display is told so, in its turn, for the readings it shows.
TEST_F(SerialLoop, ClosingThePortAndSendingRebootStopTheLiveData)
{
    open_at(9600);
    EXPECT_EQ(display.texts(Show::live_stopped), Strings{"port reopened"});  // nothing streams after an open
    display.take();
    link->SerialOutAppend("~REBOOT\r\n");
    ASSERT_TRUE(pump_until([&] { return unit.count("~REBOOT") == 1; }));
    EXPECT_EQ(display.texts(Show::live_stopped), Strings{"Reboot sent"});

    display.take();
    link->close_port();
    EXPECT_EQ(display.described(), (Strings{"status_text 0 (COM port closed)", "spy_append(// port closed)",
                                            "live_stopped(port closed)"}));

    // A reboot queued while the port is closed stops nothing yet.
    display.take();
    link->SerialOutAppend("~REBOOT\r\n");
    link->run_pass();
    EXPECT_TRUE(display.texts(Show::live_stopped).empty());
}
