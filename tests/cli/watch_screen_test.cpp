// What watch prints of a frame on a terminal: the readings as the "diag"
// page writes them, the air data beside the inputs, drawn over the screen
// before without scrolling.
#include <gtest/gtest.h>

#include "remcal.h"
#include "watch_screen.h"

namespace {

class UtcWall : public WallClock {
public:
    long long utc_ms() const override { return 0; }
    int utc_offset_minutes(long long) const override { return 0; }
};

std::size_t place(Show target)
{
    return static_cast<std::size_t>(live_reading_index(target));
}

TEST(WatchScreen, ShowsEachReadingAsTheDiagPageDoes)
{
    LiveFrame frame;
    frame.utc_ms = 1'765'843'323'456LL;
    frame.lines = (1u << live_line_count) - 1;
    frame.lines &= static_cast<unsigned char>(~(1u << static_cast<unsigned>(LiveLine::digital)));
    for (signed char& fault : frame.faults)
        fault = -1;
    frame.values[place(Show::set_PALT)] = 12500;
    frame.values[place(Show::set_BARO)] = 29.92f;
    frame.faults[place(Show::set_IAS)] = 10;
    frame.values[place(Show::set_OATv)] = 1234;
    const remcal texts;
    const std::string screen = watch_screen(frame, UtcWall(), texts);
    EXPECT_EQ(screen.rfind("2025-12-16T00:02:03.456+00:00  live readings (Ctrl-C ends)\n\n", 0), 0u) << screen;
    // The first row: PALT beside the first analog input.
    EXPECT_NE(screen.find("\n PALT:  12500 Feet"), std::string::npos) << screen;
    EXPECT_NE(screen.find("(OAT) S1: 1234 mv\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n  IAS:  IAS < 100 knots "), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n BARO:  29.92 In Hg "), std::string::npos) << screen;
    // The page's rows in its order.
    std::size_t last = 0;
    for (const char* caption : {" PALT:", " DALT:", " BALT:", " BARO:", " B-P :", "  VSP:", "  IAS:", "M.Hdg:",
                                " Duty:", "L. FF:", "R. KF:"}) {
        const std::size_t at = screen.find(caption);
        EXPECT_GT(at, last) << caption;
        last = at == std::string::npos ? last : at;
    }
    // A line that did not come leaves its readings without a value.
    EXPECT_NE(screen.find("Airspeed: -\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("P&I Gain: -\n"), std::string::npos) << screen;
}

TEST(WatchScreen, RedrawsOverTheScreenBefore)
{
    EXPECT_EQ(redrawn("one\ntwo\n"), "\x1b[Hone\x1b[K\ntwo\x1b[K\n\x1b[J");
}

}  // namespace
