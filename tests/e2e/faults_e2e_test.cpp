// What the cable and the unit can do to a session: the adapter pulled out in
// each phase of connecting and of programming and plugged back, noise, a
// megabyte without a line end, a reply of the other family, "~WRITTEN" and
// "~ERROR" together, and the window closed while the unit floods the line.
// Each time: no crash, nothing the operator cannot end, the program's own
// messages, and a program that works again once the line is back.
#include <algorithm>
#include <iostream>
#include <set>
#include <thread>

#include "desktop.h"
#include "e2e_session.h"
#include "unit_setup.h"

namespace {

const char* const connect_progress = "QUORVEX connection progress";
const char* const programming_progress = "QUORVEX programming progress";

class FaultE2eTest : public E2eTest {
protected:
    // The Cancel button of the progress dialog titled `title`.
    void press_cancel(const std::string& title)
    {
        ASSERT_TRUE(wait_screen([&](const ScreenText& shown) { return shown.has_window(title); }, title))
            << screen().raw;
        for (const ScreenItem& item : screen().items) {
            if (item.window == title && item.kind == "button" && item.text == "Cancel") {
                desktop::click(item.centre_x(), item.centre_y());
                return;
            }
        }
        FAIL() << "no Cancel button in " << title;
    }

    bool port_closed()
    {
        return wait_screen([](const ScreenText& shown) { return shown.status().rfind("COM port closed", 0) == 0; },
                           "the closed port");
    }

    // How many commands the unit heard that start with `prefix`.
    std::size_t times_heard(const std::string& prefix) const { return count_unit_log("< " + prefix); }

    bool wait_heard(const std::string& prefix)
    {
        return wait_screen([&](const ScreenText&) { return times_heard(prefix) > 0; }, "the unit hearing " + prefix);
    }

    // The Port menu opens the port picked there: COM3, then Open. Done when
    // the unit, plugged back in, hears the open request's online poll.
    void reopen_com3()
    {
        desktop::press(main_window(), "alt+o 3");
        std::this_thread::sleep_for(500ms);
        desktop::press(main_window(), "alt+o Return");
        ASSERT_TRUE(wait_screen(
            [&](const ScreenText&) {
                bool plugged = false;
                for (const std::string& line : unit_log()) {
                    plugged = plugged || line.rfind("# adapter plugged in", 0) == 0;
                    if (plugged && line == "< ~~~~~~~~~~~~~~~~~~~~~~~~~?")
                        return true;
                }
                return false;
            },
            "COM3 open again"));
    }

    // Port > COM3, then Port > Open; done when the unit on the line has
    // heard `polls` online polls in all (its log begins with it).
    void open_com3_heard_by(std::size_t polls)
    {
        desktop::press(main_window(), "alt+o 3");
        std::this_thread::sleep_for(500ms);
        desktop::press(main_window(), "alt+o Return");
        ASSERT_TRUE(wait_screen([&](const ScreenText&) { return times_heard(poll) >= polls; }, "COM3 open"));
    }

    // Program > Send.
    void send() { desktop::press(main_window(), "alt+r e"); }

    static constexpr const char* poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

    // Freq asked and its reply shown on the list page: the program and
    // the line work.
    void frequency_test_works()
    {
        desktop::press(main_window(), "alt+f");  // Freq
        EXPECT_TRUE(wait_screen([](const ScreenText& shown) { return shown.shows("label", "~700KHz 700.002 PASS"); },
                                "the frequency test's reply"));
    }
};

struct ConnectPhase {
    const char* family;
    const char* pulled_on;
};

}  // namespace

// During the online wait the new-unit query's baud search reopens the port
// by itself, so the program finds the unit again once it is back. In the
// later waits the port stays closed; the progress dialog waits on, Cancel
// ends the program, and a new start connects. A MAVRODEK unit's fuel block
// is asked after the dialog has gone: Port > Open resumes the query.
TEST_F(FaultE2eTest, AdapterPulledInEachPhaseOfConnecting)
{
    for (const ConnectPhase& phase : {ConnectPhase{"VENTRIX", "~VER"}, ConnectPhase{"VENTRIX", "~SETUP"},
                                      ConnectPhase{"MAVRODEK", "~SETUP2"}}) {
        SCOPED_TRACE(phase.pulled_on);
        ASSERT_NO_FATAL_FAILURE(start({"--family", phase.family, "--unplug-on", phase.pulled_on}));
        choose_port_and_baud("9600 Baud");
        ASSERT_TRUE(wait_unit_log("# adapter pulled out"));
        ASSERT_TRUE(port_closed());
        ASSERT_TRUE(line_fault("plug"));
        // Nothing would reopen the port while the progress dialog waits:
        // the port choice comes back.
        ASSERT_NO_FATAL_FAILURE(choose_port_and_baud("9600 Baud"));
        ASSERT_TRUE(wait_screen(connected, "the unit identified on the port chosen again"));
        frequency_test_works();
        if (HasFailure())
            std::cerr << report();
        finish(HasFailure());
    }
}

TEST_F(FaultE2eTest, AdapterPulledWhileAMavrodekUnitsFuelBlockIsAskedIsReadOnReopening)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "MAVRODEK", "--unplug-on", "~SETUPD"}));
    choose_port_and_baud("9600 Baud");
    ASSERT_TRUE(wait_unit_log("# adapter pulled out"));
    ASSERT_TRUE(port_closed());
    ASSERT_TRUE(line_fault("plug"));
    ASSERT_NO_FATAL_FAILURE(reopen_com3());
    ASSERT_TRUE(wait_screen(connected, "the fuel block read", 40s));
    frequency_test_works();
}

// An adapter assigned in the settings file by a link that follows it, as
// its /dev/serial/by-id link does: pulled out and put back on another
// device, Port > Open finds it through the saved link.
TEST_F(FaultE2eTest, AnAdapterSavedInTheSettingsIsFoundAgainAfterItWasPulled)
{
    Options options;
    options.com3_in_settings = true;
    ASSERT_NO_FATAL_FAILURE(start({}, options));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    ASSERT_TRUE(line_fault("unplug"));
    ASSERT_TRUE(port_closed());
    ASSERT_TRUE(line_fault("plug"));
    ASSERT_NO_FATAL_FAILURE(reopen_com3());
    frequency_test_works();
}

TEST_F(FaultE2eTest, AdapterPulledWhileWaitingForTheFirstReplyIsFoundAgain)
{
    ASSERT_NO_FATAL_FAILURE(start({"--unplug-on", "~?"}));
    choose_port_and_baud("9600 Baud");
    ASSERT_TRUE(wait_unit_log("# adapter pulled out"));
    ASSERT_TRUE(line_fault("plug"));
    // 8 s for each of 4800, 2400 and 1200 baud, then 9600 again.
    ASSERT_TRUE(wait_screen(connected, "the unit found again", 90s));
    frequency_test_works();
}

// Programming waits on for the unit; Cancel ends it without another block or
// a read-back. Port > Open and Request then show what the unit really holds:
// the block it received before the adapter went is written in it.
TEST_F(FaultE2eTest, AdapterPulledWhileProgrammingEachBlock)
{
    struct Block {
        const char* family;
        const char* pulled_on;
    };
    for (const Block& block : {Block{"VENTRIX", "~EESET"}, Block{"VENTRIX", "~EESET2"}, Block{"MAVRODEK", "~EESETD"}}) {
        SCOPED_TRACE(block.pulled_on);
        ASSERT_NO_FATAL_FAILURE(start({"--family", block.family, "--unplug-on", block.pulled_on}));
        ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
        const std::size_t reads_before = times_heard("~SETUP");
        const std::size_t second_blocks_before = times_heard("~EESET2=");
        desktop::press(main_window(), "alt+r e");  // Program > Send
        ASSERT_TRUE(wait_unit_log("# adapter pulled out"));
        ASSERT_TRUE(port_closed());
        // The round ends at once, saying what went out and how to read the
        // unit once the adapter is back.
        ASSERT_NO_FATAL_FAILURE(box_dismissed("Port closed", "Port > Open reads the unit again"));
        EXPECT_FALSE(screen().has_window(programming_progress));
        ASSERT_TRUE(line_fault("plug"));
        std::this_thread::sleep_for(1500ms);
        // No block after the one cut short, and nothing read back.
        if (std::string(block.pulled_on) == "~EESET") {
            EXPECT_EQ(times_heard("~EESET2="), second_blocks_before);
            // Only the check of the unit before the first block: its
            // "~SETUP" and "~SETUP2" (a VENTRIX unit has no fuel block).
            EXPECT_EQ(times_heard("~SETUP"), reads_before + 2);
        }
        if (std::string(block.pulled_on) == "~EESET2") {
            // The check, and the first block read back with the second's
            // block still as read.
            EXPECT_EQ(times_heard("~SETUP"), reads_before + 4);
        }

        ASSERT_NO_FATAL_FAILURE(reopen_com3());
        desktop::press(main_window(), "alt+r q");  // Program > Request
        ASSERT_TRUE(wait_screen(connected, "the setup read back"));
        // The list page shows the setup the unit sent last, from its memory.
        const std::string last_setup2 = last_unit_log("> ~SETUP2=").substr(2);
        EXPECT_TRUE(screen().shows("label", last_setup2)) << last_setup2;
        if (HasFailure())
            std::cerr << report();
        finish(HasFailure());
    }
}

TEST_F(FaultE2eTest, SixtySecondsOfNoiseLeaveTheProgramWorking)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    ASSERT_TRUE(line_fault("noise 60"));
    std::this_thread::sleep_for(61s);
    ASSERT_TRUE(program->running());
    frequency_test_works();
}

TEST_F(FaultE2eTest, AMegabyteWithoutALineEndIsTakenAndTheNextLineStillCounts)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    ASSERT_TRUE(line_fault("fill 1048576 A"));
    ASSERT_TRUE(line_fault("send \\r\\n~700KHz 699.998 PASS\\r\\n"));
    EXPECT_TRUE(wait_screen([](const ScreenText& shown) { return shown.shows_part("label", "~700KHz 699.998 PASS"); },
                            "the line after the megabyte", 60s));
    ASSERT_TRUE(program->running());
    frequency_test_works();
}

TEST_F(FaultE2eTest, AReplyOfTheOtherFamilyMidSessionIsTakenAsItComes)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "VENTRIX"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    std::string mavrodek(112, ' ');
    mavrodek.replace(0, 13, "    MAVRODEK ");
    mavrodek.replace(80, 4, "Ver:");
    mavrodek.replace(88, 8, "93.10.80");
    mavrodek.replace(96, 8, "SW Date:");
    mavrodek.replace(104, 8, "03/14/19");
    ASSERT_TRUE(line_fault("send " + mavrodek + "\\r\\n" + UnitMemory().setupD_reply() + "\\r\\n"));  // 45.5
    EXPECT_TRUE(wait_screen(
        [](const ScreenText& shown) { return shown.status().find("Product: MAVRODEK") != std::string::npos; },
        "the other family's identity"));
    EXPECT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("text", "Full Fuel") != nullptr &&
                                                                 !shown.field("text", "Full Fuel")->hidden &&
                                                                 shown.field("text", "Full Fuel")->text == "45.5"; },
                            "the fuel block it sent"));
    frequency_test_works();
}

// Both in the same second of the wait: the error box, and the block fails.
TEST_F(FaultE2eTest, WrittenAndErrorTogetherCountAsAnError)
{
    ASSERT_NO_FATAL_FAILURE(start({"--silent-to", "~EESET"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+r e");
    ASSERT_TRUE(wait_heard("~EESET="));
    ASSERT_TRUE(line_fault("send ~WRITTEN\\r\\n~ERROR\\r\\n"));
    const unsigned long message = wait_window("1st setup command sent to the unit");
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return !shown.dialogs.empty() && shown.dialogs.back().message == "last command sent not recognized, retry";
        },
        "the error message"));
    desktop::press(message, "Return");
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return !shown.has_window(programming_progress); },
                            "the end of programming"));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(times_heard("~EESET2="), 0u);
}

TEST_F(FaultE2eTest, ClosingTheWindowWhileTheUnitFloodsTheLineEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(start({"--live-rate", "100000"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+d");  // Diag: the unit streams
    std::this_thread::sleep_for(3s);
    desktop::close_box(main_window());
    EXPECT_EQ(program->wait_exit(20s), 0);
}

// Units serviced one after another on one adapter: after Port > Open the
// unit now on the line is identified afresh, and Send writes nothing into
// it until that is done; never the first unit's setup into the second.
TEST_F(FaultE2eTest, AnotherUnitOnTheSamePortIsIdentifiedBeforeAnythingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "VENTRIX", "--set", "SSEC_type=3"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    ASSERT_TRUE(swap_unit({"--family", "MAVRODEK", "--silent-to", "~VER"}).empty());
    ASSERT_TRUE(port_closed());
    ASSERT_NO_FATAL_FAILURE(open_com3_heard_by(1));
    ASSERT_TRUE(wait_unit_log("< ~VER"));
    send();
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Unit not identified", "Nothing has been sent to the unit."));

    ASSERT_TRUE(swap_unit({"--family", "MAVRODEK", "--set", "fuel_full=605"}).empty());
    ASSERT_TRUE(port_closed());
    ASSERT_NO_FATAL_FAILURE(open_com3_heard_by(1));
    ASSERT_TRUE(wait_screen(connected, "the second unit identified"));
    EXPECT_NE(screen().status().find("Product: MAVRODEK"), std::string::npos);
    EXPECT_EQ(screen().field("text", "Full Fuel")->text, "60.5");
    send();
    const UnitMemory second = unit_setup::holding({{"fuel_full", 605}});
    ASSERT_TRUE(wait_unit_log("< " + second.write_command("~EESETD=", true), 40s)) << report();
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));
    const std::vector<std::string> heard = unit_heard();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const std::string& c) { return c.rfind("~EESET", 0) == 0; }),
              3);
    // Its own airframe and choices went back, not the first unit's.
    EXPECT_TRUE(wait_unit_log("< " + second.write_command("~EESET=", true))) << report();
}

// A MAVRODEK unit that reports two of its fields without a value (a choice
// and a number): the form shows them empty, Send writes them as dashes, and
// the unit keeps its own values for them.
TEST_F(FaultE2eTest, FieldsReportedWithoutAValueAreWrittenAsDashesAndKeptByTheUnit)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "MAVRODEK", "--set", "fuel_low=150", "--unreported", "fuel_low", "--unreported",
           "loran_out"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("text", "Full Fuel")->text == "45.5"; },
                            "the fuel block"));
    EXPECT_EQ(screen().field("text", "Low Fuel Warn Level")->text, "");
    send();
    const UnitMemory holds = unit_setup::holding({{"fuel_low", 150}});
    const std::set<std::string> without = {"fuel_low", "loran_out"};
    ASSERT_TRUE(wait_unit_log("< " + holds.write_command("~EESETD=", true, without), 40s)) << report();
    EXPECT_TRUE(wait_unit_log("< " + holds.write_command("~EESET=", true, without))) << report();
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));
    // What the unit stores after the writes: its own values where dashes went.
    ASSERT_TRUE(wait_screen([&](const ScreenText&) { return count_unit_log("# stored ") == 3; }, "the third block stored"));
    const std::string stored = last_unit_log("# stored ");
    EXPECT_NE(stored.find(holds.setup_reply(true)), std::string::npos) << stored;
    EXPECT_NE(stored.find(holds.setupD_reply(true)), std::string::npos) << stored;
}

// A unit that takes 4 s to write a block: the "~WRITTEN" owed for a
// cancelled round arrives during the next one and confirms nothing there.
// Each block goes out only after the unit has reported the one before it
// written, and the read-back only after the last.
TEST_F(FaultE2eTest, ALateWrittenDoesNotConfirmTheNextRoundsBlock)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "VENTRIX", "--write-ms", "4000"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    send();
    ASSERT_TRUE(wait_unit_log("< " + UnitMemory().write_command("~EESET=", true)));
    press_cancel(programming_progress);
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return !shown.has_window(programming_progress); },
                            "the round cancelled"));
    const std::size_t blocks_before = times_heard("~EESET");
    send();
    ASSERT_TRUE(wait_screen(
        [&](const ScreenText& shown) {
            return read_back_after(blocks_before, 2, "> ~SETUP2=") && !shown.has_window(programming_progress);
        },
        "the second round read back", 60s));
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));

    // In the unit's log: every block, and the read-back, goes out only once
    // the unit has said "~WRITTEN" for each block before it (the cancelled
    // one included: the unit answers every block).
    std::size_t blocks = 0;
    std::size_t written = 0;
    for (const std::string& line : unit_log()) {
        const bool block = line.rfind("< ~EESET", 0) == 0;
        if (block || line == "< ~SETUP") {
            EXPECT_GE(written, blocks) << line << "\n" << report();
        }
        if (block)
            ++blocks;
        if (line == "> ~WRITTEN")
            ++written;
    }
    EXPECT_EQ(blocks, 3u);
}
