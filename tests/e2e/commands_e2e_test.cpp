// The unit commands of the Diag menu against the simulated unit.
#include "desktop.h"
#include "e2e_session.h"

TEST_F(E2eTest, DiagShowsLiveReadingsAndTheirFaultTexts)
{
    start({"--fault", "IAS=10", "--fault", "VSP=77", "--live-rate", "5"});
    connect("9600 Baud");
    desktop::press(main_window(), "alt+d d");  // Diag > Diag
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

TEST_F(E2eTest, FreqShowsTheFrequencyTestReply)
{
    start({});
    connect("9600 Baud");
    desktop::press(main_window(), "alt+d f");  // Diag > Freq
    ASSERT_TRUE(wait_unit_log("< ~FRQ"));
    ASSERT_TRUE(wait_screen(
        [](const ScreenText& shown) {
            return shown.shows("tab", "spy") && shown.shows_part("text", "~700KHz 700.002 PASS") &&
                   shown.shows("label", "~700KHz 700.002 PASS");
        },
        "the frequency test's reply"));
}
