// The unit commands of the Diag menu against the simulated unit, and the
// keys a technician presses.
#include <thread>

#include "desktop.h"
#include "e2e_session.h"

TEST_F(E2eTest, DiagShowsLiveReadingsAndTheirFaultTexts)
{
    ASSERT_NO_FATAL_FAILURE(start({"--fault", "IAS=10", "--fault", "VSP=77", "--live-rate", "5"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+d");  // Diag
    ASSERT_TRUE(wait_unit_log("< ~MASTER2"));
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return shown.shows("tab", "diag") && shown.shows_part("label", "IAS < 100 knots") &&
                   shown.shows_part("label", " PALT:  12");
        },
        "the live readings"));
    const ScreenText shown = screen();
    EXPECT_TRUE(shown.shows("label", "  VSP: fault")) << shown.raw;  // code 77 has no text of its own
    EXPECT_TRUE(shown.shows("label", "  OAT:  -12.0 oC")) << shown.raw;
    EXPECT_TRUE(shown.shows_part("label", "(OY)  S5:   4500 mv")) << shown.raw;
}

// A rebooted unit streams no more: its last readings are not passed off
// as live, until Diag starts them again.
TEST_F(E2eTest, DiagSaysTheReadingsAreOldOnceTheUnitIsRebooted)
{
    ASSERT_NO_FATAL_FAILURE(start({"--live-rate", "5"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+d");  // Diag
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return shown.shows("label", "Live readings") && shown.shows_part("label", " PALT:  12");
        },
        "the live readings"));
    desktop::press(main_window(), "alt+b");  // Reboot
    ASSERT_TRUE(wait_unit_log("< ~REBOOT"));
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return shown.shows_part("label", "OLD READINGS: no live data for ") &&
                   shown.shows_part("label", " (Reboot sent)");
        },
        "the readings shown as old"));
    EXPECT_TRUE(screen().shows_part("label", " PALT:  12")) << screen().raw;  // still there, marked old

    desktop::press(main_window(), "alt+d");
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.shows("label", "Live readings"); },
                            "live again"));
}

TEST_F(E2eTest, FreqShowsTheFrequencyTestReply)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    desktop::press(main_window(), "alt+f");  // Freq
    ASSERT_TRUE(wait_unit_log("< ~FRQ"));
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return shown.shows("tab", "spy") && shown.shows_part("text", "~700KHz 700.002 PASS") &&
                   shown.shows("label", "~700KHz 700.002 PASS");
        },
        "the frequency test's reply"));
}

// The keys the menus show do what they show; the keys every desktop has do
// what they do in any field, and none of them picks a port.
TEST_F(E2eTest, KeysDoWhatTheMenusAndEveryTextFieldPromise)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "MAVRODEK"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
    // The Port menu marks COM3, the port the unit answered on: pick COM5,
    // then COM3 again.
    desktop::press(main_window(), "alt+o 5");
    desktop::press(main_window(), "alt+o 3");
    // How often the raw-traffic page says a port was picked.
    const auto port_picks = [this] {
        std::size_t count = 0;
        for (const ScreenItem& item : screen().items) {
            if (item.kind != "text")
                continue;
            for (std::size_t at = item.text.find("COM port menu select"); at != std::string::npos;
                 at = item.text.find("COM port menu select", at + 1))
                ++count;
        }
        return count;
    };
    ASSERT_TRUE(wait_screen([&](const ScreenText&) { return port_picks() == 2; }, "COM5, then COM3 picked"));

    // In a field, Ctrl-A, Ctrl-C and Ctrl-V select, copy and paste.
    const ScreenText form = screen();
    const ScreenItem* full = form.field("text", "Full Fuel");
    const ScreenItem* low = form.field("text", "Low Fuel Warn Level");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(low, nullptr);
    ASSERT_EQ(full->text, "45.5");
    desktop::click(full->centre_x(), full->centre_y());
    desktop::press(main_window(), "ctrl+a ctrl+c");
    desktop::click(low->centre_x(), low->centre_y());
    desktop::press(main_window(), "ctrl+a ctrl+v");
    EXPECT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("text", "Low Fuel Warn Level")->text == "45.5"; },
                            "the copy pasted"));
    // On a choice, where no field takes them, the clipboard keys do nothing.
    desktop::press(main_window(), "Tab ctrl+c ctrl+v ctrl+x ctrl+f ctrl+a");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(port_picks(), 2u) << screen().raw;

    // Alt-D, Alt-F and Alt-P run Diag, Freq and Print, as their menus show.
    desktop::press(main_window(), "alt+d");
    EXPECT_TRUE(wait_unit_log("< ~MASTER2"));
    desktop::press(main_window(), "alt+f");
    EXPECT_TRUE(wait_unit_log("< ~FRQ"));
    desktop::press(main_window(), "alt+p");
    const unsigned long part_number = ready_window("Enter the units' part number");
    desktop::press(part_number, "Escape");
    // Alt-S opens the Spy menu: one key never starts a Send.
    desktop::press(main_window(), "alt+s");
    std::this_thread::sleep_for(500ms);
    desktop::press(main_window(), "Escape");
    EXPECT_EQ(count_unit_log("< ~EESET"), 0u);

    // The menu bar is still there for the keyboard: F10, then Port > Open
    // opens COM3, the port picked before the clipboard keys.
    const std::size_t polls = count_unit_log("< ~~~~~~~~~~~~~~~~~~~~~~~~~?");
    desktop::press(main_window(), "F10 Right Right Right Right Right Down Return");
    EXPECT_TRUE(wait_screen([&](const ScreenText&) { return count_unit_log("< ~~~~~~~~~~~~~~~~~~~~~~~~~?") > polls; },
                            "COM3 opened again"));
    EXPECT_FALSE(screen().has_window("COM Port open failure!"));
}
