// The live data recorded: the store keeps the newest frames in the order
// they came, within its bound; the recorder, between the serial thread and
// its display, makes one frame of each round of the unit's live lines, with
// the time its first line arrived, and marks where the live data stopped.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "fake_wall.h"
#include "live_lines.h"
#include "live_recorder.h"
#include "live_store.h"
#include "recording_display.h"
#include "remcal.h"
#include "serial.h"
#include "trend_picture.h"
#include "unit_lines.h"

namespace {

using unit_lines::wx;

LiveFrame frame_at(long long ms)
{
    LiveFrame frame;
    frame.steady_ms = ms;
    frame.utc_ms = 1'700'000'000'000LL + ms;
    frame.values[0] = static_cast<float>(ms);
    return frame;
}

std::vector<long long> times_kept(const LiveStore& store)
{
    std::vector<LiveFrame> frames;
    store.copy(0, store.capacity(), frames);
    std::vector<long long> times;
    for (const LiveFrame& frame : frames)
        times.push_back(frame.steady_ms);
    return times;
}

TEST(LiveStore, KeepsTheNewestFramesInOrderWithinItsBound)
{
    LiveStore store(4);
    long long began = -1;
    EXPECT_FALSE(store.began(&began));
    for (long long ms = 100; ms <= 1000; ms += 100)
        store.append(frame_at(ms));
    EXPECT_EQ(store.frames_added(), 10u);
    EXPECT_EQ(store.first_kept(), 6u);
    EXPECT_EQ(times_kept(store), (std::vector<long long>{700, 800, 900, 1000}));
    // Time 0 stays the first frame's, dropped or not.
    ASSERT_TRUE(store.began(&began));
    EXPECT_EQ(began, 100);
    // A reader asking for a frame dropped meanwhile gets the oldest kept.
    std::vector<LiveFrame> from_dropped;
    EXPECT_EQ(store.copy(2, 2, from_dropped), 6u);
    ASSERT_EQ(from_dropped.size(), 2u);
    EXPECT_EQ(from_dropped[1].steady_ms, 800);
    // Frames are found by their time among those kept.
    EXPECT_EQ(store.first_since(0), 6u);
    EXPECT_EQ(store.first_since(850), 8u);
    EXPECT_EQ(store.first_since(900), 8u);
    EXPECT_EQ(store.first_since(1001), 10u);
    std::vector<unsigned long long> visited;
    store.visit(8, [&](unsigned long long number, const LiveFrame& frame) {
        visited.push_back(number);
        EXPECT_EQ(frame.values[0], static_cast<float>(frame.steady_ms));
    });
    EXPECT_EQ(visited, (std::vector<unsigned long long>{8, 9}));
}

TEST(LiveReadings, EveryReadingOfThePageIsDescribedOnceInItsPlace)
{
    EXPECT_TRUE(every_live_reading_in_place());
}

TEST(LiveStore, HoldsAWorkingDayAtFiveFramesASecondInAFixedSize)
{
    EXPECT_GE(LiveStore::frames_kept, 5u * 3600 * 8);
    const LiveStore store;
    EXPECT_EQ(store.bytes(), LiveStore::frames_kept * sizeof(LiveFrame));
    // The figure the documentation states: under 30 MB.
    EXPECT_LT(store.bytes(), 30u * 1000 * 1000);
}

class Recording : public ::testing::Test {
protected:
    // Each line through the real dispatcher, `step_ms` after the one before.
    void send(const std::vector<std::string>& lines, long long step_ms = 10)
    {
        for (const std::string& line : lines) {
            link.proc_line(wx(line));
            clock.advance(step_ms);
        }
    }
    static std::vector<std::string> round(const live_lines::Master& master = live_lines::Master())
    {
        return {master.line(), live_lines::Master2().line(), live_lines::Master3().line(),
                live_lines::analog_line(), live_lines::digital_line()};
    }
    std::vector<LiveFrame> frames() const
    {
        std::vector<LiveFrame> all;
        store.copy(0, store.capacity(), all);
        return all;
    }
    static std::size_t place(Show target) { return static_cast<std::size_t>(live_reading_index(target)); }

    FakeClock clock;
    FakeWall wall{clock, 60};
    RecordingDisplay shown;
    LiveStore store{100};
    LiveRecorder recorder{shown, store, clock, wall};
    remcal cal;
    SerialThread link{&recorder, &cal, 5023, clock};
};

TEST_F(Recording, MakesOneFrameOfEachRoundTimedByItsFirstLine)
{
    live_lines::Master faulty;
    faulty.ias = "10-  ";  // IAS fault 10
    send(round(faulty));
    // A round is whole at its last line.
    EXPECT_EQ(store.frames_added(), 1u);
    clock.advance(450);
    send(round());
    ASSERT_EQ(store.frames_added(), 2u);
    const std::vector<LiveFrame> kept = frames();
    EXPECT_EQ(kept[0].steady_ms, 0);
    EXPECT_EQ(kept[1].steady_ms, 500);
    EXPECT_EQ(kept[1].utc_ms, 1'765'000'000'500LL);
    for (const LiveFrame& frame : kept) {
        EXPECT_EQ(frame.lines, (1u << live_line_count) - 1);
        EXPECT_FALSE(frame.after_gap);
        EXPECT_EQ(frame.values[place(Show::set_PALT)], 12500.0f);
        EXPECT_EQ(frame.values[place(Show::set_BARO)], 29.92f);
        EXPECT_EQ(frame.values[place(Show::set_BnP)], 10250.0f - 12500.0f);
        EXPECT_EQ(frame.values[place(Show::set_OATv)], 1234.0f);
        EXPECT_EQ(std::string(frame.gains, sizeof frame.gains), "050 120");
        EXPECT_EQ(frame.fault(place(Show::set_PALT)), -1);
    }
    EXPECT_EQ(kept[0].fault(place(Show::set_IAS)), 10);
    EXPECT_EQ(kept[1].fault(place(Show::set_IAS)), -1);
    EXPECT_FLOAT_EQ(kept[1].values[place(Show::set_IAS)], 123.4f);
}

TEST_F(Recording, HandsEveryChangeOnAsTheThreadMadeIt)
{
    RecordingDisplay direct;
    remcal other;
    SerialThread unrecorded{&direct, &other, 5023, clock};
    for (const std::string& line : round()) {
        link.proc_line(wx(line));
        unrecorded.proc_line(wx(line));
    }
    EXPECT_EQ(RecordingDisplay::describe_all(shown.all()), RecordingDisplay::describe_all(direct.all()));
}

TEST_F(Recording, ARoundWithALineLostEndsWhenALineComesAgain)
{
    send(round());
    send(round());
    std::vector<std::string> short_round = round();
    short_round.erase(short_round.begin() + 2);  // no "~MASTER3,"
    send(short_round);
    send(round());
    ASSERT_EQ(store.frames_added(), 4u);
    const std::vector<LiveFrame> kept = frames();
    EXPECT_FALSE(kept[2].has(LiveLine::master3));
    EXPECT_TRUE(kept[2].has(LiveLine::digital));
    EXPECT_FALSE(kept[2].has_reading(place(Show::set_BARO)));
    EXPECT_TRUE(kept[3].has(LiveLine::master3));
}

TEST_F(Recording, MarksTheFrameAfterAStopOrASilenceAsAfterAGap)
{
    // Rounds every 200 ms: a round 500 ms late is no gap (under 2 s), one
    // after 2.5 s of silence is, and so is the first after a stop.
    send(round(), 40);
    send(round(), 40);
    clock.advance(300);
    send(round(), 40);
    clock.advance(2300);
    send(round(), 40);
    send(round(), 40);
    recorder.show(DisplayChange{Show::live_stopped, "port closed", 0});
    send(round(), 40);
    send(round(), 40);
    recorder.finish(LiveRecorder::RoundUnderWay::kept);
    std::vector<bool> gaps;
    for (const LiveFrame& frame : frames())
        gaps.push_back(frame.after_gap);
    EXPECT_EQ(gaps, (std::vector<bool>{false, false, false, true, false, true, false}));
}

// A round cut short (the port closed, Reboot sent, the cable pulled) or a
// stream first heard mid-round leaves no mark on the rounds after it: each
// is one frame from its "~MASTER," on, timed by it.
TEST_F(Recording, AfterARoundCutShortEachFrameIsARoundTimedByItsFirstLine)
{
    enum class Cut { stopped, silent, heard_mid_round };
    for (const Cut cut : {Cut::stopped, Cut::silent, Cut::heard_mid_round}) {
        SCOPED_TRACE(static_cast<int>(cut));
        LiveStore kept_frames(100);
        LiveRecorder recording(shown, kept_frames, clock, wall);
        remcal model;
        SerialThread line{&recording, &model, 5023, clock};
        std::vector<long long> rounds_began;
        const auto send_round = [&](std::size_t from, std::size_t to) {
            const std::vector<std::string> lines = round();
            if (from == 0)
                rounds_began.push_back(clock.now_ms());
            for (std::size_t i = from; i < to; ++i) {
                line.proc_line(wx(lines[i]));
                clock.advance(10);
            }
            clock.advance(200 - 10 * static_cast<long long>(to - from));
        };
        if (cut == Cut::heard_mid_round) {
            send_round(2, 5);
        } else {
            send_round(0, 5);
            send_round(0, 2);
            if (cut == Cut::stopped)
                recording.show(DisplayChange{Show::live_stopped, "port closed", 0});
            clock.advance(5000);
        }
        const std::size_t before = kept_frames.frames_added();
        rounds_began.clear();
        for (int i = 0; i < 4; ++i)
            send_round(0, 5);
        std::vector<LiveFrame> all;
        kept_frames.copy(0, kept_frames.capacity(), all);
        // Unless a stop ended it, the piece of a round gathered goes in first.
        ASSERT_EQ(all.size(), before + (cut == Cut::stopped ? 4 : 5));
        for (std::size_t i = 0; i < 4; ++i) {
            const LiveFrame& frame = all[all.size() - 4 + i];
            EXPECT_EQ(frame.steady_ms, rounds_began[i]);
            EXPECT_EQ(frame.lines, (1u << live_line_count) - 1);
        }
    }
}

TEST_F(Recording, LinesTheModelRefusesAddNothing)
{
    send(round());
    send({unit_lines::with(live_lines::Master().line(), 7, "x")});
    send({live_lines::Master().line().substr(0, 40)});
    send(round());
    EXPECT_EQ(store.frames_added(), 2u);
}

}  // namespace

namespace {

// What the trend page draws of the store: each column keeps its lowest and
// highest value, so that a frame's spike shows at any span; a gap breaks the
// line and is a period without live data, as is the time since the last
// frame once a reading would go old.
TEST(TrendPicture, KeepsASpikeOfOneFrameAndBreaksTheLineAtAGapAndAFault)
{
    LiveStore store(2000);
    const std::size_t palt = static_cast<std::size_t>(live_reading_index(Show::set_PALT));
    for (int i = 0; i < 1000; ++i) {
        LiveFrame frame;
        frame.steady_ms = i * 200LL + (i >= 600 ? 5000 : 0);
        frame.lines = 1u << static_cast<unsigned>(LiveLine::master);
        frame.faults[palt] = static_cast<signed char>(i >= 300 && i < 310 ? 16 : -1);
        frame.values[palt] = i == 123 ? 13000.0f : 12500.0f;
        frame.after_gap = i == 600;
        store.append(frame);
    }
    const long long last_ms = 999 * 200LL + 5000;
    const TrendPicture picture = trend_picture(store, {palt}, 0, last_ms + 3000, 10);
    ASSERT_EQ(picture.lines.size(), 1u);
    const TrendLine& line = picture.lines[0];
    EXPECT_EQ(line.low, 12500.0f);
    EXPECT_EQ(line.high, 13000.0f);
    // Before the fault, after it, after the gap.
    ASSERT_EQ(line.pieces.size(), 3u);
    const TrendColumn& spiked = line.pieces[0][static_cast<std::size_t>(picture.column_of(123 * 200LL))];
    EXPECT_EQ(spiked.high, 13000.0f);
    EXPECT_EQ(spiked.low, 12500.0f);
    ASSERT_EQ(line.faults.size(), 1u);
    EXPECT_EQ(line.faults[0].fault, 16);
    EXPECT_EQ(line.faults[0].from_ms, 300 * 200LL);
    EXPECT_EQ(line.faults[0].to_ms, 310 * 200LL);  // until the frame without it
    EXPECT_EQ(picture.fault_at(0, 305 * 200LL), 16);
    EXPECT_EQ(picture.fault_at(0, 320 * 200LL), -1);
    ASSERT_EQ(picture.gaps.size(), 2u);
    EXPECT_EQ(picture.gaps[0].from_ms, 599 * 200LL);
    EXPECT_EQ(picture.gaps[0].to_ms, 600 * 200LL + 5000);
    EXPECT_EQ(picture.gaps[1].from_ms, last_ms);
    // A reading whose line never came has nothing to draw.
    const std::size_t oatv = static_cast<std::size_t>(live_reading_index(Show::set_OATv));
    const TrendPicture other = trend_picture(store, {oatv}, 0, last_ms, 10);
    EXPECT_FALSE(other.lines[0].any);
    EXPECT_TRUE(other.lines[0].pieces.empty());
}

// A period without live data shows across the plot wherever it falls in the
// time shown: also once the frame before it has scrolled out of the span,
// when the whole span lies inside it, and long after the last frame.
TEST(TrendPicture, APeriodWithoutLiveDataShowsWhereverItFallsInTheSpan)
{
    // Frames every 200 ms from 0 to 10 s and from 40 s to 60 s; none between
    // (the port closed).
    LiveStore store(1000);
    const std::size_t palt = static_cast<std::size_t>(live_reading_index(Show::set_PALT));
    for (long long ms = 0; ms <= 60000; ms += 200) {
        if (ms > 10000 && ms < 40000)
            continue;
        LiveFrame frame;
        frame.steady_ms = ms;
        frame.lines = 1u << static_cast<unsigned>(LiveLine::master);
        frame.faults[palt] = -1;
        frame.values[palt] = 12500.0f;
        frame.after_gap = ms == 40000;
        store.append(frame);
    }
    using Periods = std::vector<std::pair<long long, long long>>;
    struct Case {
        long long from_ms, to_ms;  // the span shown
        Periods gaps;              // the periods without live data in it
    };
    const Case cases[] = {
        {0, 60000, {{10000, 40000}}},
        {20000, 80000, {{20000, 40000}, {60000, 80000}}},  // its start scrolled out
        {15000, 35000, {{15000, 35000}}},                  // the whole span in it
        {140000, 200000, {{140000, 200000}}},              // long after the last frame
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.from_ms);
        const TrendPicture picture = trend_picture(store, {palt}, each.from_ms, each.to_ms, 600);
        Periods gaps;
        for (const TrendRun& gap : picture.gaps)
            gaps.emplace_back(gap.from_ms, gap.to_ms);
        EXPECT_EQ(gaps, each.gaps);
    }
}

}  // namespace
