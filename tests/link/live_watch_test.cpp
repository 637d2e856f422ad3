// How old the live readings are, on a clock moved by hand: a reading goes
// old after a few of its periods without a new value, at once when the live
// data stops, and live again with its next value; the sign says which.
#include <gtest/gtest.h>

#include "fake_clock.h"
#include "live_watch.h"

namespace {

using Sign = LiveWatch::Sign;

class LiveWatchTest : public testing::Test {
protected:
    // Shows `reading` every `period_ms`, `times` times; the clock ends at the
    // last showing.
    void stream(std::size_t reading, long long period_ms, int times)
    {
        for (int i = 0; i < times; ++i) {
            if (i > 0)
                clock.advance(period_ms);
            watch.shown(reading);
        }
    }
    bool old(std::size_t reading) const { return watch.view().old[reading]; }

    FakeClock clock;
    LiveWatch watch{clock, 3};
};

TEST_F(LiveWatchTest, NothingShownSaysNothing)
{
    EXPECT_EQ(watch.view().sign, Sign::none);
    EXPECT_EQ(watch.view().text, "");
    EXPECT_EQ(watch.view().old, std::vector<bool>(3, false));
    EXPECT_EQ(watch.next_change_ms(), -1);
    watch.stopped("port closed");  // nothing was live: still nothing to say
    EXPECT_EQ(watch.view().sign, Sign::none);
}

// A reading goes old once a few of its periods pass without a value, never
// sooner than the least wait; one shown only once is given a second's period.
TEST_F(LiveWatchTest, AReadingGoesOldAfterAFewOfItsPeriods)
{
    struct Case {
        const char* name;
        long long period_ms;
        int times;
        long long old_after_ms;
    } const cases[] = {
        {"two a second", 500, 4, LiveWatch::least_wait_ms},
        {"one every 5 s", 5000, 3, 15000},
        {"ten a second", 100, 20, LiveWatch::least_wait_ms},
        {"shown once", 0, 1, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock time;
        LiveWatch one(time, 1);
        for (int i = 0; i < c.times; ++i) {
            if (i > 0)
                time.advance(c.period_ms);
            one.shown(0);
        }
        EXPECT_EQ(one.view().sign, Sign::live);
        EXPECT_EQ(one.view().text, "Live readings");
        EXPECT_EQ(one.next_change_ms(), c.old_after_ms);
        time.advance(c.old_after_ms - 1);
        EXPECT_FALSE(one.view().old[0]);
        EXPECT_EQ(one.next_change_ms(), 1);
        time.advance(1);
        EXPECT_TRUE(one.view().old[0]);
        EXPECT_EQ(one.view().sign, Sign::all_old);
        EXPECT_EQ(one.view().text, "OLD READINGS: no live data for " + LiveWatch::age_text(c.old_after_ms));
        // From then on the sign counts the age in whole seconds.
        EXPECT_EQ(one.next_change_ms(), 1000 - c.old_after_ms % 1000);

        one.shown(0);
        EXPECT_FALSE(one.view().old[0]);
        EXPECT_EQ(one.view().sign, Sign::live);
    }
}

// The unit paused and came back: the pause does not become its period.
TEST_F(LiveWatchTest, APauseDoesNotStretchThePeriod)
{
    stream(0, 500, 4);
    clock.advance(60000);
    EXPECT_TRUE(old(0));
    watch.shown(0);
    EXPECT_FALSE(old(0));
    clock.advance(LiveWatch::least_wait_ms);
    EXPECT_TRUE(old(0));
}

TEST_F(LiveWatchTest, AStopMakesEveryReadingShownOldAtOnceUntilItComesAgain)
{
    stream(0, 500, 3);
    watch.shown(1);
    clock.advance(1200);
    watch.stopped("port closed");
    LiveWatch::View view = watch.view();
    EXPECT_EQ(view.old, (std::vector<bool>{true, true, false}));  // 2 never came: its placeholder stays
    EXPECT_EQ(view.sign, Sign::all_old);
    EXPECT_EQ(view.text, "OLD READINGS: no live data for 1 s (port closed)");
    clock.advance(800);
    EXPECT_EQ(watch.next_change_ms(), 1000);
    EXPECT_EQ(watch.view().text, "OLD READINGS: no live data for 2 s (port closed)");

    // One comes again: the others stay old, and the sign says so.
    watch.shown(0);
    view = watch.view();
    EXPECT_EQ(view.old, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(view.sign, Sign::some_old);
    EXPECT_EQ(view.text, "GREYED READINGS ARE OLD: no update for 2 s");

    // Gone old by time alone, after a stop: the stop is no longer the reason.
    clock.advance(3000);
    EXPECT_EQ(watch.view().text, "OLD READINGS: no live data for 3 s");
}

// B-P is the baro altitude minus the pressure altitude: with the pressure
// altitude frozen, a new baro altitude does not make it live.
TEST_F(LiveWatchTest, AReadingMadeFromAnotherIsOldWhenThatOneIs)
{
    watch.made_from(2, 0);
    for (int i = 0; i < 4; ++i) {
        watch.shown(0);
        watch.shown(2);
        clock.advance(500);
    }
    EXPECT_FALSE(old(2));
    clock.advance(1000);
    for (int i = 0; i < 4; ++i) {  // only the baro line keeps coming
        watch.shown(2);
        clock.advance(500);
    }
    EXPECT_TRUE(old(0));
    EXPECT_TRUE(old(2));
    EXPECT_EQ(watch.view().text, "OLD READINGS: no live data for 3 s");  // the age of the value it is made from
}

TEST_F(LiveWatchTest, NextChangeIsTheNearestReadingDue)
{
    stream(0, 5000, 2);  // due 15 s after its last
    clock.advance(4000);
    watch.shown(1);  // shown once: due 3 s after
    EXPECT_EQ(watch.next_change_ms(), 3000);
    clock.advance(3000);
    EXPECT_TRUE(old(1));
    EXPECT_EQ(watch.next_change_ms(), 1000);  // the sign's next second comes before 0 is due
    EXPECT_EQ(watch.view().text, "GREYED READINGS ARE OLD: no update for 3 s");
}

TEST(LiveWatchAge, AgeReadsInSecondsMinutesAndHours)
{
    struct Case {
        long long ms;
        const char* text;
    } const cases[] = {
        {-5, "0 s"},         {0, "0 s"},           {999, "0 s"},
        {59999, "59 s"},     {60000, "1 min 0 s"}, {3599999, "59 min 59 s"},
        {3600000, "1 h 0 min"}, {90061000, "25 h 1 min"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveWatch::age_text(c.ms), c.text) << c.ms;
}

}  // namespace
