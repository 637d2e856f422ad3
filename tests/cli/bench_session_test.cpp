// The command line's conversation with a scripted unit on a pseudo-terminal:
// the serial link is driven one pass at every poll of a wait, and the clock
// moves on by the poll's time, so that the time limits are tested without
// waiting for them.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

#include "bench_rig.h"
#include "exit_status.h"
#include "fake_clock.h"
#include "remcal.h"
#include "scripted_unit.h"
#include "write_round.h"

namespace {

using Strings = std::vector<std::string>;

const std::string poll_command = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

UnitScript answering_at(int rate, long long after_ms)
{
    UnitScript script;
    script.rate = rate;
    script.answer_after_ms = after_ms;
    return script;
}

class Bench : public testing::Test, public BenchRig {
protected:
    explicit Bench(UnitScript script = UnitScript()) : BenchRig(std::move(script)) {}

    // The commands the unit heard from the first one starting with `prefix`.
    Strings heard_from(const std::string& prefix) const
    {
        const Strings& all = unit.commands();
        const auto first = std::find_if(all.begin(), all.end(),
                                        [&](const std::string& command) { return command.rfind(prefix, 0) == 0; });
        return Strings(first, all.end());
    }

};

class MavrodekBench : public Bench {
protected:
    MavrodekBench() : Bench(UnitScript::mavrodek()) {}
};

TEST_F(MavrodekBench, IdentifiesTheUnitAndReadsEveryBlockOfItsFamily)
{
    read_unit();
    EXPECT_EQ(session->identity_text(), "family: MAVRODEK\nsoftware: 93.10.80\ndate: 01/01/01\n");
    const SetupFile read = session->setup_read();
    EXPECT_EQ(read.family, UnitFamily::mavrodek);
    EXPECT_EQ(read.values[field_index(SetupField::fuelFull)], 455);
    EXPECT_EQ(read.values[field_index(SetupField::OAT_C)], 12);
    EXPECT_EQ(unit.commands(), (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", "~SETUPD"}));
}

TEST_F(Bench, RefusesSoftwareAsTheWindowDoes)
{
    unit.behaviour().identity.version = "94.60.80";
    const BenchOutcome outcome = session->identify('1', 9600);
    EXPECT_EQ(outcome.status, exit_unit);
    EXPECT_EQ(outcome.message, "Quorvex Win does not support this Ventrix software\nContact Tavmor Technical Support");
}

// Told the rate, the wait ends at the query's first time-out, no other rate
// tried; searching, once every rate has been tried.
TEST_F(Bench, GivesUpOnAUnitThatDoesNotAnswer)
{
    unit.behaviour().rate = 2400;
    link->hold_rate();
    BenchOutcome outcome = session->identify('1', 9600);
    EXPECT_EQ(outcome.status, exit_no_unit);
    EXPECT_EQ(outcome.message, "no unit answered at 9600 baud within 8 s");
    EXPECT_EQ(unit.command_rates(), std::vector<int>(unit.command_rates().size(), 9600));
    EXPECT_LE(clock.now_ms(), SerialThread::online_wait_ms + 100);
}

// Searching, the rates are polled in turn, 9600 first, round after round
// until the unit's time to answer is up: no more than at a rate given.
TEST_F(Bench, SearchingPollsTheRatesRoundAfterRoundBeforeGivingUp)
{
    unit.behaviour().silent_to = {poll_command};
    link->search_quickly();
    const BenchOutcome outcome = session->identify('1', -1);
    EXPECT_EQ(outcome.status, exit_no_unit);
    EXPECT_EQ(outcome.message, "no unit answered at 9600, 4800, 2400 or 1200 baud");
    const std::vector<int>& rates = unit.command_rates();
    ASSERT_GT(rates.size(), 8u);  // two rounds at least
    const int round[] = {9600, 4800, 2400, 1200};
    for (std::size_t poll = 0; poll < rates.size(); ++poll)
        EXPECT_EQ(rates[poll], round[poll % 4]) << "poll " << poll;
    EXPECT_EQ(unit.commands(), Strings(rates.size(), poll_command));
    EXPECT_LE(clock.now_ms(), SerialThread::online_wait_ms + 100);
}

struct Answering {
    int rate;
    long long after_ms;  // more than the first round waits at that rate: late
};

void PrintTo(const Answering& unit, std::ostream* out)
{
    *out << unit.rate << " baud, answering after " << unit.after_ms << " ms";
}

class SearchingBench : public Bench, public testing::WithParamInterface<Answering> {
protected:
    SearchingBench() : Bench(answering_at(GetParam().rate, GetParam().after_ms)) { link->search_quickly(); }
};

// The unit is found at its own rate, nothing but polls heard at the others.
// A unit slow to answer sends its answer after the search has moved on: it
// reaches the next rate as noise, as on a real line, and the unit is found
// in a later round, the wait at each rate having grown.
TEST_P(SearchingBench, FindsTheUnitAtItsOwnRate)
{
    const int rate = GetParam().rate;
    const BenchOutcome outcome = session->identify('1', -1);
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(link->get_baud(), rate);
    const Strings& heard = unit.commands();
    int polls_at_its_rate = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] != poll_command)
            EXPECT_EQ(unit.command_rates()[i], rate) << heard[i];
        else if (unit.command_rates()[i] == rate)
            ++polls_at_its_rate;
    }
    EXPECT_EQ(unit.count("~VER"), 1);
    if (GetParam().after_ms == 0)
        EXPECT_EQ(polls_at_its_rate, 1);  // found in the first round
    else
        EXPECT_GT(unit.answers_spoiled(), 0);  // an answer did reach another rate
}

INSTANTIATE_TEST_SUITE_P(EachRate, SearchingBench,
                         testing::Values(Answering{9600, 0}, Answering{4800, 0}, Answering{2400, 0},
                                         Answering{1200, 0}, Answering{9600, 300}, Answering{2400, 600}),
                         [](const testing::TestParamInfo<Answering>& unit) {
                             return std::to_string(unit.param.rate) +
                                    (unit.param.after_ms == 0 ? "" : "_late_" + std::to_string(unit.param.after_ms));
                         });

// An answer the link has read counts for the rate it was read at, though
// its flag goes up on the main thread later: the wait at that rate running
// out before then must not carry the answer over to the next rate.
TEST_F(Bench, AnAnswerReadBeforeTheWaitAtItsRateEndsCountsForThatRate)
{
    link->search_quickly();
    link->RequestOpen('1', -1);
    link->run_pass();
    unit.serve();
    // Passes, the clock still, until the answer has crossed the pty.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
         std::chrono::steady_clock::now() < until;)
        link->run_pass();
    clock.advance(SerialThread::online_wait_ms);
    link->run_pass();
    unit.serve();
    display.apply_pending();
    EXPECT_EQ(link->get_baud(), 9600);
    EXPECT_EQ(unit.commands(), (Strings{poll_command, "~VER"}));
    EXPECT_EQ(unit.command_rates(), (std::vector<int>{9600, 9600}));
}

TEST_F(MavrodekBench, ASetupBlockThatNeverComesEndsTheReadAfterItsLimit)
{
    unit.behaviour().silent_to = {"~SETUPD"};
    link->hold_rate();
    ASSERT_TRUE(session->identify('1', 9600).ok());
    const BenchOutcome outcome = session->read_setup();
    EXPECT_EQ(outcome.status, exit_no_unit);
    EXPECT_EQ(outcome.message, "no answer: waited 40 s for the unit's SETUPD block");
    EXPECT_GE(unit.count("~SETUPD"), 3);  // the query asked again meanwhile
}

TEST_F(Bench, AFieldReportedWithoutAValueIsNotTakenForTheUnitsSetup)
{
    unit.behaviour().memory.report_without_value("ABC_type");
    link->hold_rate();
    ASSERT_TRUE(session->identify('1', 9600).ok());
    const BenchOutcome outcome = session->read_setup();
    EXPECT_EQ(outcome.status, exit_unit);
    EXPECT_EQ(outcome.message, "the unit's SETUP2 reply has no value for k_factor_table (the window's Send writes such a unit)");
}

// The window's round: a poll, the unit checked, then each block once its
// predecessor is reported saved and read back as sent, the blocks the next
// one changes asked for beside it to be still as read. The fuel block's
// K-factors and offsets are reported in the first block.
TEST_F(MavrodekBench, WritesEachBlockThenReadsItBackBeforeTheNext)
{
    read_unit();
    SetupFile file = session->setup_read();
    file.values[field_index(SetupField::fuelFull)] = 500;
    file.values[field_index(SetupField::OAT_A)] = 7;
    const UnitScript edited = UnitScript::mavrodek().holding({{"fuel_full", 500}, {"OAT_A_cal", 7}});
    const std::size_t before = unit.commands().size();
    const BenchOutcome stored = session->write_setup(file);
    EXPECT_TRUE(stored.ok()) << stored.message;
    EXPECT_EQ(session->setup_read().values, file.values);
    EXPECT_EQ(Strings(unit.commands().begin() + static_cast<std::ptrdiff_t>(before), unit.commands().end()),
              (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", "~SETUPD", edited.write_command("~EESET="), "~SETUP",
                       "~SETUP2", edited.write_command("~EESET2="), "~SETUP2", "~SETUP", "~SETUPD",
                       edited.write_command("~EESETD="), "~SETUP", "~SETUPD"}));
}

// A block the unit reports saved but does not hold: the round stops there,
// naming each field it does not hold as sent; nothing after it goes out.
TEST_F(MavrodekBench, ABlockReportedSavedButNotKeptStopsTheRound)
{
    read_unit();
    SetupFile file = session->setup_read();
    file.values[field_index(SetupField::fuelFull)] = 500;
    file.values[field_index(SetupField::OAT_A)] = 7;
    unit.behaviour().literal_replies["~EESET2"] = {"~WRITING TO EE", "~WRITTEN"};
    const BenchOutcome outcome = session->write_setup(file);
    EXPECT_EQ(outcome.status, exit_unit);
    EXPECT_EQ(outcome.message, "the unit reported the SETUP2 block saved but does not hold it as sent:\n"
                               "  oat_cal_a: file 7, unit 3\n"
                               "The blocks after it were not sent.\n"
                               "The unit holds the SETUP block as the file has it.");
    EXPECT_TRUE(heard_from("~EESETD").empty());
    // Asked once more before the difference counted.
    EXPECT_EQ(heard_from("~EESET2"), (Strings{UnitScript::mavrodek().holding({{"OAT_A_cal", 7}}).write_command("~EESET2="), "~SETUP2",
                                              "~SETUP", "~SETUPD", "~SETUP2"}));
    const RoundResult* result = session->round_result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->end, RoundEnd::not_kept);
    EXPECT_EQ(result->saved, (std::vector<SetupBlock>{block_SETUP}));
}

// A block the unit refuses, or never reports saved, ends the round there:
// nothing after it is sent, and the block is read back, once the unit has
// done saving it, to say what the unit holds now.
TEST_F(MavrodekBench, ABlockNotReportedSavedEndsTheRound)
{
    read_unit();
    unit.behaviour().error_to = {"~EESET"};
    std::size_t heard = unit.commands().size();
    BenchOutcome outcome = session->write_setup(session->setup_read());
    EXPECT_EQ(outcome.status, exit_unit);
    EXPECT_EQ(outcome.message, "the unit answered \"~ERROR\" to the SETUP block; the blocks after it were not sent\n"
                               "Read back, the unit now holds the SETUP, SETUP2 and SETUPD blocks as the file has it.");
    EXPECT_EQ(Strings(unit.commands().begin() + static_cast<std::ptrdiff_t>(heard), unit.commands().end()),
              (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", "~SETUPD", UnitScript::mavrodek().write_command("~EESET="),
                       poll_command, "~SETUP"}));

    // Still writing when every wait has run out: the unit may save it all the
    // same, and is read once it has.
    unit.behaviour().error_to.clear();
    unit.behaviour().write_time = std::chrono::minutes(1);
    heard = unit.commands().size();
    outcome = session->write_setup(session->setup_read());
    EXPECT_EQ(outcome.status, exit_no_unit);
    EXPECT_EQ(outcome.message, "no answer: waited 30 s for the unit's SETUP block, read back after the write\n"
                               "Read back, the unit now holds the SETUP, SETUP2 and SETUPD blocks as the file has it.");
    const Strings after(unit.commands().begin() + static_cast<std::ptrdiff_t>(heard), unit.commands().end());
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& c) { return c.rfind("~EESET", 0) == 0; }),
              1);
}

// What the window refuses before its Send is refused here too, before
// anything is written.
TEST_F(Bench, AFileThatCannotGoIntoThisUnitSendsNothing)
{
    read_unit();
    const SetupFile own = session->setup_read();
    struct Case {
        SetupField field;
        int value;
        std::string told;
    } const cases[] = {
        {SetupField::engines, 2, "The 'No fuel' Engines selection is only valid with 'Garmin G' Nav Output Type"},
        {SetupField::SSEC, 30, "the unit's software does not know this choice"},
    };
    for (const Case& c : cases) {
        SetupFile file = own;
        file.values[field_index(c.field)] = c.value;
        const BenchOutcome outcome = session->write_setup(file);
        EXPECT_EQ(outcome.status, exit_usage);
        EXPECT_NE(outcome.message.find(c.told), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find("Nothing has been sent to the unit."), std::string::npos);
    }
    SetupFile other = own;
    other.family = UnitFamily::mavrodek;
    EXPECT_EQ(session->write_setup(other).status, exit_usage);
    EXPECT_EQ(heard_from("~EESET").size(), 0u);
}

TEST_F(MavrodekBench, AStopSignalEndsTheWaitAndNothingGoesOutAfterIt)
{
    unit.behaviour().silent_to = {"~SETUP2"};
    on_idle = [this] {
        if (unit.count("~SETUP2") == 1)
            stop_signal = SIGINT;
    };
    link->hold_rate();
    ASSERT_TRUE(session->identify('1', 9600).ok());
    const BenchOutcome outcome = session->read_setup();
    EXPECT_EQ(outcome.status, 130);
    EXPECT_EQ(outcome.message, "stopped (Interrupt) while waiting for the unit's SETUP2 block");
    session->stop();
    EXPECT_FALSE(link->is_port_open());
    const std::size_t heard = unit.commands().size();
    clock.advance(60000);
    for (int pass = 0; pass < 5; ++pass) {
        link->run_pass();
        unit.serve();
    }
    EXPECT_EQ(unit.commands().size(), heard);
}

TEST_F(MavrodekBench, APulledAdapterEndsTheWait)
{
    unit.behaviour().silent_to = {"~SETUP2"};
    on_idle = [this] {
        if (unit.count("~SETUP2") == 1)
            unit.line().close_master();
    };
    link->hold_rate();
    ASSERT_TRUE(session->identify('1', 9600).ok());
    const BenchOutcome outcome = session->read_setup();
    EXPECT_EQ(outcome.status, exit_no_unit);
    EXPECT_EQ(outcome.message,
              "the port closed while waiting for the unit's SETUP2 block: the serial device has gone");
}



// A read-back request the unit misses once (noise on the line) is asked
// again: a write that went through does not fail for it.
TEST_F(MavrodekBench, AReadBackRequestMissedOnceIsAskedAgain)
{
    read_unit();
    const std::size_t before = unit.commands().size();
    on_idle = [this, before] {
        // The first "~SETUPD" after the fuel block went out goes unanswered.
        bool written = false;
        int after_write = 0;
        for (std::size_t i = before; i < unit.commands().size(); ++i) {
            written = written || unit.commands()[i].rfind("~EESETD", 0) == 0;
            after_write += written && unit.commands()[i] == "~SETUPD";
        }
        unit.behaviour().silent_to = written && after_write == 0 ? std::set<std::string>{"~SETUPD"}
                                                                 : std::set<std::string>{};
    };
    const BenchOutcome outcome = session->write_setup(session->setup_read());
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(unit.count("~SETUPD"), 5);  // read, checked, before its write, read back, asked again
}

// Stopped while the unit saves a block, the session waits for the unit to
// be done before the port closes: the next program on the line finds it
// holding the block, not halfway through it.
TEST_F(MavrodekBench, AStopWhileABlockIsSavedWaitsForTheUnitToFinish)
{
    read_unit();
    unit.behaviour().write_time = std::chrono::seconds(3);
    on_idle = [this] {
        if (unit.count(UnitScript::mavrodek().write_command("~EESET=")) == 1)
            stop_signal = SIGINT;
    };
    const BenchOutcome outcome = session->write_setup(session->setup_read());
    EXPECT_EQ(outcome.status, 130);
    EXPECT_NE(outcome.message.find("stopped (Interrupt) while waiting for the unit to report the SETUP block saved"),
              std::string::npos)
        << outcome.message;
    EXPECT_FALSE(link->unit().write_outstanding());
    EXPECT_EQ(heard_from("~EESET2").size(), 0u);
}

}  // namespace
