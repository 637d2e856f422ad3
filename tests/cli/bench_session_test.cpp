// The command line's conversation with a scripted unit on a pseudo-terminal:
// the serial link is driven one pass at every poll of a wait, and the clock
// moves on by the poll's time, so that the time limits are tested without
// waiting for them.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>

#include <gtest/gtest.h>

#include "bench_rig.h"
#include "exit_status.h"
#include "fake_clock.h"
#include "remcal.h"
#include "scripted_unit.h"

namespace {

using Strings = std::vector<std::string>;

const std::string poll_command = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

UnitScript mavrodek()
{
    UnitScript script;
    script.identity.family = "MAVRODEK";
    script.identity.version = "93.10.80";
    return script;
}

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
    MavrodekBench() : Bench(mavrodek()) {}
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

// The window's round: a poll first, each block once its predecessor is
// reported saved, then the setup read afresh. This unit reports its last two
// blocks saved but keeps its setup, so what the file changed shows as
// differences.
TEST_F(MavrodekBench, WritesEachBlockOnceThenComparesTheSetupReadBack)
{
    read_unit();
    SetupFile file = session->setup_read();
    file.values[field_index(SetupField::fuelFull)] = 500;
    file.values[field_index(SetupField::OAT_A)] = 7;
    for (const char* block : {"~EESET2", "~EESETD"})
        unit.behaviour().literal_replies[block] = {"~WRITING TO EE", "~WRITTEN"};
    const BenchOutcome outcome = session->write_setup(file);
    EXPECT_EQ(outcome.status, exit_unit);
    EXPECT_EQ(outcome.message, "the unit does not hold the file's setup after the write:\n"
                               "  oat_cal_a: file 7, unit 3\n"
                               "  full_fuel: file 500, unit 455");
    EXPECT_EQ(heard_from(poll_command).size(), unit.commands().size());
    UnitScript holding_file = mavrodek();
    holding_file.holding({{"fuel_full", 500}, {"OAT_A_cal", 7}});
    EXPECT_EQ(heard_from("~EESET="),
              (Strings{holding_file.write_command("~EESET="), holding_file.write_command("~EESET2="),
                       holding_file.write_command("~EESETD="), poll_command, "~SETUP", "~SETUP2", "~SETUPD"}));

    // The same setup as the unit's own goes through.
    EXPECT_TRUE(session->write_setup(session->setup_read()).ok());

    // A unit that stores what it is sent holds the file afterwards.
    unit.behaviour().literal_replies.clear();
    const BenchOutcome stored = session->write_setup(file);
    EXPECT_TRUE(stored.ok()) << stored.message;
    EXPECT_EQ(session->setup_read().values, file.values);
}

// A block the unit refuses, or never reports saved, ends the round there:
// nothing after it is sent, and the setup is read back to say what the unit
// holds now.
TEST_F(MavrodekBench, ABlockNotReportedSavedEndsTheRound)
{
    read_unit();
    struct Case {
        void (*unit_is)(UnitScript&);
        int status;
        std::string told;
    } const cases[] = {
        {[](UnitScript& u) { u.error_to = {"~EESET"}; }, exit_unit,
         "the unit answered \"~ERROR\" to the SETUP block; the blocks after it were not sent\n"
         "Read back, the unit now holds the SETUP, SETUP2 and SETUPD blocks as the file has it."},
        // Still writing when the wait ends: the unit may save it all the same.
        {[](UnitScript& u) {
             u.error_to.clear();
             u.write_time = std::chrono::minutes(1);
         },
         exit_no_unit,
         "no answer: waited 30 s for the unit to report the SETUP block saved\n"
         "Read back, the unit now holds the SETUP, SETUP2 and SETUPD blocks as the file has it."},
    };
    for (const Case& c : cases) {
        c.unit_is(unit.behaviour());
        const std::size_t heard = unit.commands().size();
        const BenchOutcome outcome = session->write_setup(session->setup_read());
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, c.told);
        EXPECT_EQ(Strings(unit.commands().begin() + static_cast<std::ptrdiff_t>(heard), unit.commands().end()),
                  (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", "~SETUPD", "~EESET=00,01,00,02,00,04",
                           poll_command, "~SETUP", "~SETUP2", "~SETUPD"}));
    }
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
        // The first "~SETUP2" after the blocks went out goes unanswered.
        int after_writes = 0;
        bool written = false;
        for (std::size_t i = before; i < unit.commands().size(); ++i) {
            written = written || unit.commands()[i].rfind("~EESETD", 0) == 0;
            after_writes += written && unit.commands()[i] == "~SETUP2";
        }
        if (written && after_writes == 0)
            unit.behaviour().silent_to = {"~SETUP2"};
        else
            unit.behaviour().silent_to.clear();
    };
    const BenchOutcome outcome = session->write_setup(session->setup_read());
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(unit.count("~SETUP2"), 4);  // read, checked, read back, asked again
}

}  // namespace
