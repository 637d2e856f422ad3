// The command line's display: what the serial thread hands over takes
// effect only when the main thread applies it, in the order handed over.
#include <gtest/gtest.h>

#include "console_display.h"

namespace {

// Field 0 is written twice, and each call handed over reads it when its own turn comes: the first
// must find "Got SETUP", the second "SETUP2 parse fail". Were the changes all applied ahead of the
// calls, both would read the later text.
TEST(ConsoleDisplay, AppliesChangesCallsAndCommandsInTheOrderHandedOver)
{
    ConsoleDisplay display;
    std::vector<std::string> seen;
    display.show(DisplayChange{Show::status_text, "Got SETUP", 0});
    display.after_shown([&] { seen.push_back("flag after " + display.status_text(0).ToStdString()); });
    display.post_command(7);
    display.show(DisplayChange{Show::status_text, "SETUP2 parse fail", 0});
    display.after_shown([&] { seen.push_back("flag after " + display.status_text(0).ToStdString()); });
    display.show(DisplayChange{Show::status_text, "COM1:9600:8:N:1", 4});

    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(display.status_text(0), "");
    EXPECT_TRUE(display.posted_commands().empty());

    display.apply_pending();
    EXPECT_EQ(seen, (std::vector<std::string>{"flag after Got SETUP", "flag after SETUP2 parse fail"}));
    EXPECT_EQ(display.posted_commands(), std::vector<int>{7});
    EXPECT_EQ(display.status_text(4), "COM1:9600:8:N:1");
}

// The false returned is the Cancel of the test's name; the reason must still be readable from the
// list afterwards.
TEST(ConsoleDisplay, AnOpenFailureIsKeptAndAnsweredCancel)
{
    ConsoleDisplay display;
    EXPECT_TRUE(display.is_window_shown());
    OpenFailure failure;
    failure.device = "/dev/ttyUSB0";
    failure.reason = "in use by another program";
    EXPECT_FALSE(display.ask_retry_open(failure));
    // An assertion that ends the test, because the index below needs an element to be there.
    ASSERT_EQ(display.open_failures().size(), 1u);
    EXPECT_EQ(display.open_failures()[0].reason, "in use by another program");
}

}  // namespace
