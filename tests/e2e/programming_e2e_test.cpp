// Editing the setup, sending it to the simulated unit and reading it back;
// printing the report to a PDF.
#include <cstdio>
#include <iostream>
#include <map>
#include <fstream>
#include <thread>

#include "desktop.h"
#include "e2e_session.h"
#include "unit_setup.h"

namespace {

// Opens a choice of the form with the mouse and moves its pick one row down.
void pick_next(const ScreenItem& choice)
{
    desktop::click(choice.centre_x(), choice.centre_y());
    std::this_thread::sleep_for(500ms);  // the popup list opens
    run_and_read({"xdotool", "key", "--delay", "80", "Down", "Return"});
    std::this_thread::sleep_for(200ms);
}

bool list_row_shows(const ScreenText& shown, const std::string& line)
{
    return shown.shows("label", line);
}

}  // namespace

TEST_F(E2eTest, SendWritesTheEditedSetupIntoTheUnitAndReadsItBack)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "VENTRIX"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    const ScreenItem* nav_input = screen().field("choice", "Nav Input type");
    ASSERT_NE(nav_input, nullptr);
    ASSERT_EQ(nav_input->text, "Bendix");
    pick_next(*nav_input);
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("choice", "Nav Input type")->text == "Garmin"; },
                            "Garmin picked"));

    desktop::press(main_window(), "alt+r e");  // Program > Send
    const UnitMemory garmin = unit_setup::holding({{"loran_in", 3}});
    ASSERT_TRUE(wait_unit_log("< " + garmin.write_command("~EESET=", true)));
    ASSERT_TRUE(wait_unit_log("< " + garmin.write_command("~EESET2=", true)));
    EXPECT_TRUE(wait_unit_log("# stored " + garmin.setup_reply(true) + " " + garmin.setup2_reply(true, true)));
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));
    // Each block read back: the unit's reply lands on the list page and in
    // the form.
    ASSERT_TRUE(wait_screen(
        [&](const ScreenText& shown) {
            return list_row_shows(shown, garmin.setup_reply()) &&
                   !shown.has_window("QUORVEX programming progress");
        },
        "the setup read back"));
    EXPECT_EQ(screen().field("choice", "Nav Input type")->text, "Garmin");
    const std::vector<std::string> heard = unit_heard();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(heard.end() - 2, heard.end()),
              (std::vector<std::string>{garmin.write_command("~EESET2=", true), "~SETUP2"}));

    // The report to sign, printed through the desktop's print dialog to a PDF.
    print_report("PN 4410-&<7>", "SN 0815");
    const std::string text = printed_text();
    EXPECT_NE(text.find("VENTRIX Configuration"), std::string::npos) << text;
    EXPECT_NE(text.find("PN 4410-&<7>"), std::string::npos) << text;
    EXPECT_NE(text.find("SN 0815"), std::string::npos) << text;
    EXPECT_NE(text.find("Garmin"), std::string::npos) << text;
    EXPECT_NE(text.find("Bendix C"), std::string::npos) << text;
}

TEST_F(E2eTest, SendWritesAMavrodekUnitsFuelBlock)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "MAVRODEK"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    const ScreenItem* full = screen().field("text", "Full Fuel");
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->text, "45.5");
    desktop::click(full->centre_x(), full->centre_y());
    desktop::press(main_window(), "ctrl+a");
    desktop::type(main_window(), "60.5");
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("text", "Full Fuel")->text == "60.5"; },
                            "the typed fuel"));

    desktop::press(main_window(), "alt+r e");
    const UnitMemory typed = unit_setup::holding({{"fuel_full", 605}});
    ASSERT_TRUE(wait_unit_log("< " + typed.write_command("~EESETD=", true)));
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));
    ASSERT_TRUE(wait_screen(
        [&](const ScreenText& shown) {
            return list_row_shows(shown, typed.setupD_reply()) &&
                   !shown.has_window("QUORVEX programming progress");
        },
        "the fuel block read back"));
    EXPECT_EQ(screen().field("text", "Full Fuel")->text, "60.5");
}

TEST_F(E2eTest, AnErrorDuringProgrammingIsReported)
{
    ASSERT_NO_FATAL_FAILURE(start({"--error-to", "~EESET2"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+r e");
    const std::string second_block = UnitMemory().write_command("~EESET2=", true);
    ASSERT_TRUE(wait_unit_log("< " + second_block));
    const unsigned long message = wait_window("2nd setup command sent to the unit");
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return !shown.dialogs.empty() &&
                   shown.dialogs.back().message == "last command sent not recognized, retry";
        },
        "the error message"));
    desktop::press(message, "Return");
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return shown.dialogs.empty() && !shown.has_window("QUORVEX programming progress");
        },
        "the end of programming"));
    // Nothing more was written; the refused block is read into the model,
    // not onto the form, once the unit has answered a poll.
    ASSERT_TRUE(wait_screen([&](const ScreenText&) { return unit_heard().back() == "~SETUP2"; }, "the quiet read"));
    const std::vector<std::string> heard = unit_heard();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(heard.end() - 3, heard.end()),
              (std::vector<std::string>{second_block, "~~~~~~~~~~~~~~~~~~~~~~~~~?", "~SETUP2"}));
    EXPECT_TRUE(program->running());
}

namespace {

// The setup form as shown: each visible choice and text of the main window
// by its caption.
std::map<std::string, std::string> form_fields(const ScreenText& shown)
{
    std::map<std::string, std::string> fields;
    for (const ScreenItem& item : shown.items) {
        if (item.window == "Quorvex Version: Win-1.00" && !item.hidden && !item.name.empty() &&
            (item.kind == "choice" || item.kind == "text"))
            fields[item.name] = item.text;
    }
    return fields;
}

}  // namespace

// After a programming round the unit holds exactly what the form showed when
// Send was given: the read-back, which refills the form from the unit's
// replies, leaves every field as it was, and the unit's reply shows the
// edit. Both families, each with both layouts of "~SETUP2=".
TEST_F(E2eTest, AProgrammingRoundLeavesTheUnitHoldingWhatTheFormShowed)
{
    struct Software {
        const char* family;
        const char* version;
    };
    for (const Software& software : {Software{"VENTRIX", "94.10.80"}, Software{"VENTRIX", "93.06.80"},
                                     Software{"MAVRODEK", "93.10.80"}, Software{"MAVRODEK", "93.10.74"}}) {
        SCOPED_TRACE(std::string(software.family) + " " + software.version);
        const bool mavrodek = std::string(software.family) == "MAVRODEK";
        ASSERT_NO_FATAL_FAILURE(start({"--family", software.family, "--version", software.version}));
        ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
        if (mavrodek) {
            const ScreenItem* full = screen().field("text", "Full Fuel");
            ASSERT_NE(full, nullptr);
            desktop::click(full->centre_x(), full->centre_y());
            desktop::press(main_window(), "ctrl+a");
            desktop::type(main_window(), "60.5");
            ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("text", "Full Fuel")->text == "60.5"; },
                                    "the typed fuel"));
        } else {
            pick_next(*screen().field("choice", "Nav Input type"));
            ASSERT_TRUE(wait_screen(
                [](const ScreenText& shown) { return shown.field("choice", "Nav Input type")->text == "Garmin"; },
                "Garmin picked"));
        }
        const std::map<std::string, std::string> at_send = form_fields(screen());
        const std::string last_reply = mavrodek ? "> ~SETUPD=" : "> ~SETUP2=";
        const std::size_t blocks_before = count_unit_log("< ~EESET");
        const std::string setup_reply = mavrodek ? "> ~SETUPD=" : "> ~SETUP=";
        const std::string setup_before = last_unit_log(setup_reply);

        desktop::press(main_window(), "alt+r e");  // Program > Send
        ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));
        ASSERT_TRUE(wait_screen(
            [&](const ScreenText& shown) {
                return read_back_after(blocks_before, mavrodek ? 3 : 2, last_reply) &&
                       !shown.has_window("QUORVEX programming progress");
            },
            "the setup read back"));
        std::this_thread::sleep_for(1s);  // the replies reach the form
        EXPECT_EQ(form_fields(screen()), at_send);
        EXPECT_NE(last_unit_log(setup_reply), setup_before) << "the edit never reached the unit";
        if (HasFailure())
            std::cerr << report();
        finish(HasFailure());
    }
}
