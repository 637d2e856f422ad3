// quorvex-cli watch on a scripted unit: the frames printed, one line each to
// a pipe, are the frames the store keeps for the CSV, and each is a whole
// round of the unit's live lines, whenever the watch ends.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench_rig.h"
#include "exit_status.h"
#include "live_lines.h"
#include "unit_lines.h"
#include "watch_run.h"

namespace {

using Strings = std::vector<std::string>;

class Watch : public testing::Test, public BenchRig {
protected:
    Watch()
    {
        read_unit();
        // The unit's rounds come a line at a poll, so that a watch ends
        // with a round under way.
        on_idle = [this] { send_line(); };
    }
    ~Watch() override
    {
        if (out != nullptr)
            std::fclose(out);
    }

    void send_line()
    {
        const std::string lines[] = {live_lines::Master().line(), live_lines::Master2().line(),
                                     live_lines::Master3().line(), live_lines::analog_line(),
                                     live_lines::digital_line()};
        link->proc_line(unit_lines::wx(lines[sent % 5]));
        ++sent;
    }

    BenchOutcome watch(double seconds)
    {
        out = std::tmpfile();
        WatchPlan plan;
        plan.seconds = seconds;
        plan.out = out;
        return watch_live(*link, display, recorder, live_frames, clock, hooks, plan);
    }

    // What quorvex-cli does after the watch: the link hands over the rest of
    // the round under way, then the port closes.
    void end_session()
    {
        while (sent % 5 != 0)
            send_line();
        session->stop();
        link->run_pass();
    }

    Strings printed() const
    {
        Strings lines;
        std::rewind(out);
        std::string line;
        for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        return lines;
    }

    std::vector<LiveFrame> kept() const
    {
        std::vector<LiveFrame> frames;
        live_frames.copy(0, live_frames.capacity(), frames);
        return frames;
    }

    std::FILE* out = nullptr;
    unsigned sent = 0;
};

// A unit that never streams: a bench script learns it from the status.
TEST_F(Watch, TheTimeUpWithoutAFrameIsAUnitWithoutLiveData)
{
    on_idle = nullptr;
    const BenchOutcome outcome = watch(4);
    EXPECT_EQ(outcome.status, exit_no_unit);
    EXPECT_EQ(outcome.message, "no live data came from the unit in 4 s");
    EXPECT_EQ(printed().size(), 1u) << "the header alone";
}

class WatchEnding : public Watch, public testing::WithParamInterface<double> {};

TEST_P(WatchEnding, EveryFrameSavedIsAWholeRoundOfItsOwnTimeAndWasPrinted)
{
    const BenchOutcome outcome = watch(GetParam());
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    end_session();
    const std::vector<LiveFrame> frames = kept();
    ASSERT_GE(frames.size(), 4u);
    std::set<long long> times;
    for (const LiveFrame& frame : frames) {
        EXPECT_TRUE(frame.has(LiveLine::master) && frame.has(LiveLine::digital))
            << "a frame at " << frame.steady_ms << " ms with lines 0x" << std::hex << int(frame.lines);
        EXPECT_TRUE(times.insert(frame.steady_ms).second) << "two frames at " << frame.steady_ms << " ms";
    }
    const Strings lines = printed();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.size() - 1, frames.size()) << "a line printed for every frame saved";
}

// Lines come 20 ms apart: times that end the watch at each line of a round.
INSTANTIATE_TEST_SUITE_P(AtEachLineOfARound, WatchEnding, testing::Values(0.5, 0.52, 0.54, 0.56, 0.58));

}  // namespace
