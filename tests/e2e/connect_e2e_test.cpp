// Connecting the real program to a simulated unit, as a technician does.
#include <algorithm>

#include "desktop.h"
#include "e2e_session.h"
#include "text_lines.h"

namespace {

const std::string online_poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

}  // namespace

TEST_F(E2eTest, ConnectsToAVentrixUnitAt9600AndExits)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "VENTRIX", "--version", "94.10.80", "--date", "07/04/21", "--set", "eng_type=0"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    const std::vector<std::string> heard = unit_heard();
    const std::vector<std::string> expected = {online_poll, "~VER", "~SETUP", "~SETUP2"};
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 4), expected);

    const ScreenText shown = screen();
    EXPECT_NE(shown.status().find("Product: VENTRIX | Sw:94.10.80 07/04/21 | COM3:9600:8:N:1"), std::string::npos)
        << shown.status();
    EXPECT_TRUE(shown.shows("box", "VENTRIX Unique Config"));
    ASSERT_NE(shown.field("choice", "Engines"), nullptr);
    EXPECT_EQ(shown.field("choice", "Engines")->text, "Single");
    EXPECT_EQ(shown.field("choice", "Nav Output Type")->text, "Bendix C");
    EXPECT_TRUE(shown.field("text", "Full Fuel")->hidden);
    EXPECT_TRUE(shown.shows_part("text", "    VENTRIX "));  // the version box

    // Exit, by the key the File menu shows for it.
    desktop::press(main_window(), "alt+x");
    EXPECT_EQ(program->wait_exit(10s), 0);
}

// Started as from the desktop menu, nothing in the environment: COM3 was
// assigned once and saved, and the port choice says what it opens.
TEST_F(E2eTest, AComPortAssignedOnlyInTheSettingsFileReachesTheUnit)
{
    Options options;
    options.com3_in_settings = true;
    ASSERT_NO_FATAL_FAILURE(start({}, options));
    ASSERT_TRUE(wait_screen([&](const ScreenText& shown) { return shown.shows("list", "3  " + path("com3")); },
                            "COM3's row naming the saved device"));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    EXPECT_NE(screen().status().find("COM3:9600:8:N:1"), std::string::npos) << screen().status();
    const std::vector<std::string> heard = unit_heard();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], online_poll);
    EXPECT_EQ(heard[1], "~VER");
}

// With --log the program logs every line the unit heard and said, in the
// order they crossed the line, between the port's open and its close.
TEST_F(E2eTest, TheTrafficLogHoldsWhatCrossedTheLine)
{
    Options options;
    options.program_args = {"--log", "traffic.log"};
    ASSERT_NO_FATAL_FAILURE(start({}, options));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+x");
    ASSERT_EQ(program->wait_exit(10s), 0);

    std::vector<std::string> logged;  // "-> ~VER", without the time
    for (const std::string& line : lines_of(read("traffic.log"))) {
        ASSERT_GT(line.size(), 24u) << line;
        logged.push_back(line.substr(24));
    }
    std::vector<std::string> crossed;  // the unit's view, turned round
    for (const std::string& line : unit_log()) {
        if (line.rfind("< ", 0) == 0)
            crossed.push_back("-> " + line.substr(2));
        else if (line.rfind("> ", 0) == 0)
            crossed.push_back("<- " + line.substr(2));
    }
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged.front(), "-- COM3 " + path("com3") + " opened at 9600 baud");
    EXPECT_EQ(logged.back(), "-- COM3 " + path("com3") + " closed");
    EXPECT_EQ(std::vector<std::string>(logged.begin() + 1, logged.end() - 1), crossed) << read("traffic.log");
}

TEST_F(E2eTest, FindsAUnitAt2400WhenTheBaudDialogIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(start({"--rate", "2400"}));
    ASSERT_NO_FATAL_FAILURE(connect("", 90s));
    EXPECT_NE(screen().status().find("COM3:2400:8:N:1"), std::string::npos) << screen().status();
    // The search began at 9600, where the unit heard noise, before the
    // program asked for its version. A pseudo-terminal has no line timing:
    // the unit may read a poll written at one rate while the port already
    // runs at the next, so polls it understood may come before the noise.
    bool noise_before_version = false;
    for (const std::string& line : unit_log()) {
        if (line.rfind("# bytes at 9600 baud", 0) == 0)
            noise_before_version = true;
        if (line == "< ~VER")
            break;
    }
    EXPECT_TRUE(noise_before_version);
    // At its rate it hears the online poll first, then the version request.
    // The search may poll it more than once before its answer is read at
    // the rate it came at: how often depends on the machine's load.
    const std::vector<std::string> heard = unit_heard();
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(heard[0], online_poll);
    const auto after_polls = std::find_if(heard.begin(), heard.end(),
                                          [](const std::string& command) { return command != online_poll; });
    ASSERT_NE(after_polls, heard.end());
    EXPECT_EQ(*after_polls, "~VER");
}

// With the keyboard alone: Return at the port choice, then Escape at "Baud
// Rate", which has no Cancel button, and the program finds the rate.
TEST_F(E2eTest, EscapeAtTheBaudDialogLetsTheProgramFindTheRate)
{
    ASSERT_NO_FATAL_FAILURE(start({"--rate", "4800"}));
    desktop::press(ready_window("Select COM Port"), "Return");
    desktop::press(ready_window("Baud Rate"), "Escape");
    ASSERT_TRUE(wait_screen(connected, "the unit's setup read", 60s));
    EXPECT_NE(screen().status().find("COM3:4800:8:N:1"), std::string::npos) << screen().status();
}

TEST_F(E2eTest, ConnectsToAMavrodekUnit)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "MAVRODEK", "--version", "93.10.80", "--set", "fuel_full=605", "--set", "fuel_low=88"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    const std::vector<std::string> heard = unit_heard();
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(heard[4], "~SETUPD");
    const ScreenText shown = screen();
    EXPECT_TRUE(shown.shows("box", "MAVRODEK Unique Config"));
    ASSERT_NE(shown.field("text", "Full Fuel"), nullptr);
    EXPECT_FALSE(shown.field("text", "Full Fuel")->hidden);
    EXPECT_EQ(shown.field("text", "Full Fuel")->text, "60.5");
    EXPECT_EQ(shown.field("text", "Low Fuel Warn Level")->text, "8.8");
    EXPECT_EQ(shown.field("choice", "Baro Units")->text, "Millibars");
    EXPECT_TRUE(shown.field("choice", "Altimeter Type")->hidden);
}

TEST_F(E2eTest, ARefusedSoftwareVersionEndsTheProgramAfterItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(start({"--version", "94.60.80"}));
    choose_port_and_baud("9600 Baud");
    const unsigned long message = wait_window("Software version message");
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return !shown.dialogs.empty() && shown.dialogs.back().message ==
                                                 "Quorvex Win does not support this Ventrix software\n"
                                                 "Contact Tavmor Technical Support";
        },
        "the refusal"));
    EXPECT_TRUE(program->running());
    desktop::press(message, "Return");
    EXPECT_EQ(program->wait_exit(15s), 0);
}
