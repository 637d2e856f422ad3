// The new-unit query against a scripted unit on a pseudo-terminal, with the
// query's clock moved by hand.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "link_fixture.h"
#include "unit_lines.h"

namespace {

using Strings = std::vector<std::string>;

const std::string poll_command = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

UnitScript unit_at(int rate, const std::string& family = "VENTRIX")
{
    UnitScript script;
    script.rate = rate;
    script.identity.family = family;
    return script;
}

class NewUnitQuery : public LinkFixture {
protected:
    explicit NewUnitQuery(UnitScript script = UnitScript()) : LinkFixture(std::move(script)) {}
    bool query_done() const { return link->get_query_state() == SerialThread::q_DONE && !link->is_in_unit_query(); }
    // Passes with the unit answering until it has received `count` commands.
    bool until_commands(std::size_t count)
    {
        return pump_until([&] { return unit.commands().size() >= count; });
    }
};

TEST_F(NewUnitQuery, LeadsAVentrixUnitThroughVersionAndBothSetupBlocks)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    pump_for(std::chrono::milliseconds(20));
    EXPECT_EQ(unit.commands(), (Strings{poll_command, "~VER", "~SETUP", "~SETUP2"}));
    EXPECT_EQ(display.last_text(Show::status_text, 2), "Product: VENTRIX");
    for (int type : {0, 1, 2, 3})
        EXPECT_TRUE(link->got_msg_type(type)) << type;
    EXPECT_FALSE(link->got_msg_type(SerialThread::msg_SETUPD));
}

class MavrodekQuery : public NewUnitQuery {
protected:
    MavrodekQuery() : NewUnitQuery(unit_at(9600, "MAVRODEK")) {}
};

// Reading the setup again after a round of writes: nothing read before
// counts, and only the setup's flags go down.
TEST_F(MavrodekQuery, ForgettingTheSetupLeavesNoBlockReadUntilItsReplyComesAgain)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    link->forget_setup();
    for (const SerialThread::MessageType type :
         {SerialThread::msg_SETUP, SerialThread::msg_SETUP2, SerialThread::msg_SETUPD})
        EXPECT_FALSE(link->got_msg_type(type)) << type;
    EXPECT_TRUE(link->got_msg_type(SerialThread::msg_ONLINE));
    EXPECT_TRUE(link->got_msg_type(SerialThread::msg_VERSION));
    const auto read = [&](SetupBlock block) {
        wxMutexLocker lock(cal.get_mutex());
        return cal.setup_block_read(block);
    };
    for (const SetupBlock block : {block_SETUP, block_SETUP2, block_SETUPD})
        EXPECT_FALSE(read(block)) << block;
    EXPECT_EQ(display.last_field_text(SetupField::fuelFull), "");

    link->SerialOutAppend("~SETUP2\r\n");
    ASSERT_TRUE(pump_until([&] { return link->got_msg_type(SerialThread::msg_SETUP2); }));
    EXPECT_TRUE(read(block_SETUP2));
    EXPECT_FALSE(read(block_SETUP));
}

TEST_F(MavrodekQuery, AsksAMavrodekUnitForItsOwnSetupBlockToo)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    EXPECT_EQ(unit.commands(), (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", "~SETUPD"}));
    EXPECT_EQ(display.last_field_text(SetupField::fuelFull), "45.5");
}

TEST_F(MavrodekQuery, RepeatsEachUnansweredRequestAfterItsWait)
{
    struct Case {
        const char* request;
        long long wait_ms;
    } cases[] = {{"~VER", 10000}, {"~SETUP", 10000}, {"~SETUP2", 10000}, {"~SETUPD", 15000}};
    open_at(9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        unit.behaviour().silent_to = {c.request};
        ASSERT_TRUE(pump_until([&] { return unit.count(c.request) == 1; }));
        pump_for(std::chrono::milliseconds(20));

        clock.advance(c.wait_ms);  // exactly the wait: not yet
        pump_for(std::chrono::milliseconds(20));
        EXPECT_EQ(unit.count(c.request), 1);
        clock.advance(1);
        ASSERT_TRUE(pump_until([&] { return unit.count(c.request) == 2; }));
        clock.advance(c.wait_ms + 1);
        ASSERT_TRUE(pump_until([&] { return unit.count(c.request) == 3; }));

        unit.behaviour().silent_to.clear();
        clock.advance(c.wait_ms + 1);  // the next repeat is answered
    }
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
}

// With the port closed (the adapter pulled, or a refused unit) a request
// is not asked again: it would only pile up in the queue and go out ahead
// of the next open's poll, which starts the query again anyway.
TEST_F(MavrodekQuery, AsksNothingAgainWhileThePortIsClosed)
{
    unit.behaviour().silent_to = {"~SETUP"};
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return unit.count("~SETUP") == 1; }));
    link->close_port();
    display.take();
    clock.advance(60000);
    link->run_pass();
    link->run_pass();
    EXPECT_TRUE(display.texts(Show::spy_append).empty());
    EXPECT_EQ(link->next_wait_ms(), -1);  // nothing to wake up for
    EXPECT_EQ(link->get_query_state(), SerialThread::q_SETUP);

    unit.behaviour().silent_to.clear();
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    EXPECT_EQ(unit.count("~SETUP"), 2);
}

// Opened at 9600 for a unit at 2400: a new rate every 8 s, each with its
// online poll, until the unit answers. The noise the unit's answers make at
// the wrong rates has no line end and must not spoil the right one.
class UnitAt2400 : public NewUnitQuery {
protected:
    UnitAt2400() : NewUnitQuery(unit_at(2400)) {}
};

TEST_F(UnitAt2400, BaudSearchMovesToTheUnitsRate)
{
    open_at(9600);
    ASSERT_TRUE(until_commands(1));
    clock.advance(8000);
    pump_for(std::chrono::milliseconds(20));
    EXPECT_EQ(unit.commands().size(), 1u);  // 8000 ms is not yet a time-out

    clock.advance(1);
    ASSERT_TRUE(until_commands(2));
    EXPECT_EQ(link->get_baud(), 4800);
    pump_for(std::chrono::milliseconds(20));  // the noise arrives
    EXPECT_EQ(link->get_query_state(), SerialThread::q_ONLINE);

    clock.advance(8001);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    EXPECT_EQ(unit.commands(), (Strings{poll_command, poll_command, poll_command, "~VER", "~SETUP", "~SETUP2"}));
    EXPECT_EQ(unit.command_rates(), (std::vector<int>{9600, 4800, 2400, 2400, 2400, 2400}));
    EXPECT_EQ(display.texts(Show::set_online), Strings{"~ONLINE"});
    EXPECT_EQ(display.texts(Show::status_text, 4),
              (Strings{"COM1:9600:8:N:1", "COM1:4800:8:N:1", "COM1:2400:8:N:1"}));
}

// A program told the rate: the query polls again at that rate, never at
// another.
TEST_F(UnitAt2400, AHeldRateIsPolledAgainAndNeverLeft)
{
    link->hold_rate();
    open_at(9600);
    ASSERT_TRUE(until_commands(1));
    for (int time_out = 0; time_out < 4; ++time_out) {
        clock.advance(SerialThread::online_wait_ms + 1);
        ASSERT_TRUE(until_commands(static_cast<std::size_t>(time_out) + 2));
    }
    EXPECT_EQ(unit.command_rates(), std::vector<int>(5, 9600));
    EXPECT_EQ(unit.commands(), Strings(5, poll_command));
    EXPECT_EQ(link->get_baud(), 9600);
    EXPECT_EQ(display.texts(Show::status_text, 4), Strings{"COM1:9600:8:N:1"});
}

class UnitAt9600OpenedAt1200 : public NewUnitQuery {};

TEST_F(UnitAt9600OpenedAt1200, TheSearchWrapsFrom1200To9600)
{
    open_at(1200);
    ASSERT_TRUE(until_commands(1));
    clock.advance(8001);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    EXPECT_EQ(unit.command_rates().front(), 1200);
    EXPECT_EQ(unit.command_rates()[1], 9600);
}

// The adapter pulled out during the search: its reopen fails. OK tries the
// same rate again, and asks again while it fails; the adapter back, the
// search goes on from that rate. Cancel gives the port up: the search
// stops, the status line says so, and nothing asks again by itself.
TEST_F(UnitAt2400, AFailedReopenIsTriedAgainAtEachOkAndCancelEndsTheSearch)
{
    open_at(9600);
    ASSERT_TRUE(until_commands(1));
    setenv("QUORVEX_COM1", "/dev/quorvex-missing", 1);
    display.answer_retry_open = true;
    display.while_asked = [&](int question) {
        if (question == 2)
            unit.line().point_com('1');
    };
    clock.advance(8001);
    link->run_pass();
    EXPECT_EQ(display.questions, 2);
    EXPECT_EQ(link->get_baud(), 4800);
    EXPECT_TRUE(link->is_port_open());
    EXPECT_TRUE(link->is_in_unit_query());
    ASSERT_TRUE(until_commands(2));
    EXPECT_EQ(unit.command_rates().back(), 4800);

    setenv("QUORVEX_COM1", "/dev/quorvex-missing", 1);
    display.while_asked = [&](int) { display.answer_retry_open = false; };
    clock.advance(8001);
    link->run_pass();
    EXPECT_EQ(display.questions, 3);
    EXPECT_EQ(link->get_baud(), 2400);
    EXPECT_FALSE(link->is_port_open());
    EXPECT_FALSE(link->is_in_unit_query());
    EXPECT_EQ(display.last_text(Show::status_text, 0), "COM1 not opened");
    link->run_pass();
    clock.advance(8001);
    link->run_pass();
    EXPECT_EQ(display.questions, 3);
    EXPECT_EQ(link->get_baud(), 2400);
}

TEST_F(NewUnitQuery, RepliesAlreadyFlaggedMoveThroughSeveralStatesInOneStep)
{
    link->proc_line("~ONLINE");
    link->proc_line(wxString(unit.version_reply()));
    link->proc_line("~SETUP=1");
    display.take();
    EXPECT_FALSE(link->query_new_unit());
    EXPECT_EQ(display.texts(Show::spy_append), (Strings{"~VER\r\n", "~SETUP\r\n", "~SETUP2\r\n"}));
    EXPECT_EQ(link->get_query_state(), SerialThread::q_SETUP2);
}

// Another unit may have been plugged in: every open identifies the unit on
// the line afresh. Until its answers are in, the unit counts as not
// identified and the form keeps what it shows; another unit's answers are
// then taken in whole.
TEST_F(NewUnitQuery, EveryOpenIdentifiesTheUnitOnTheLineAgain)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    const unsigned first = link->connection();
    EXPECT_EQ(link->identified_connection(), first);

    unit.behaviour().identity.family = "MAVRODEK";
    unit.behaviour().holding({{"loran_in", 1}, {"loran_out", 3}, {"K_factor_L", 800}, {"K_factor_R", 800},
                              {"K_offset_L", 0}, {"K_offset_R", 0}});
    display.take();
    link->RequestOpen('1', 9600);
    link->run_pass();
    EXPECT_EQ(link->connection(), first + 1);
    EXPECT_NE(link->identified_connection(), link->connection());
    EXPECT_TRUE(display.texts(Show::status_text, 2).empty());  // still names the unit it last knew
    EXPECT_TRUE(display.field_texts(SetupField::LKFac).empty());

    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    // Its version line, which differs, asked once more before it counts.
    EXPECT_EQ(unit.commands(), (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", poll_command, "~VER", "~VER",
                                        "~SETUP", "~SETUP2", "~SETUPD"}));
    EXPECT_EQ(link->identified_connection(), link->connection());
    EXPECT_EQ(display.last_text(Show::status_text, 2), "Product: MAVRODEK");
    EXPECT_EQ(display.last_text(Show::status_text, 0), "another unit: setup read again");
    EXPECT_EQ(display.last_field_text(SetupField::LKFac), "8000");
    wxMutexLocker lock(cal.get_mutex());
    for (auto block : {remcal::block_SETUP, remcal::block_SETUP2, remcal::block_SETUPD})
        EXPECT_TRUE(cal.setup_block_read(block)) << block;
}

// The same unit answers after an open exactly as before: nothing of the
// form changes, so the operator's edits stay, and it counts as identified
// once every answer is in.
TEST_F(MavrodekQuery, TheSameUnitAfterAnOpenLeavesTheFormAlone)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    unit.behaviour().silent_to = {"~SETUPD"};
    display.take();
    link->RequestOpen('1', 9600);
    ASSERT_TRUE(pump_until([&] { return unit.count("~SETUPD") == 2; }));
    pump_for(std::chrono::milliseconds(20));
    EXPECT_NE(link->identified_connection(), link->connection());  // not before the last block

    unit.behaviour().silent_to.clear();
    clock.advance(15001);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    EXPECT_EQ(link->identified_connection(), link->connection());
    EXPECT_EQ(display.last_text(Show::status_text, 0), "same unit: form kept");
    for (const DisplayChange& change : display.all()) {
        EXPECT_NE(change.target, Show::setup_field) << describe(change);
        EXPECT_TRUE(change.target != Show::status_text || change.number != 2) << describe(change);
    }
}

// A block of the same unit that changed (written by another tool since) is
// another setup: the form is filled from the unit.
TEST_F(MavrodekQuery, AChangedBlockAfterAnOpenFillsTheForm)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    unit.behaviour().holding({{"fuel_full", 500}});
    link->RequestOpen('1', 9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    EXPECT_EQ(display.last_field_text(SetupField::fuelFull), "50.0");
    EXPECT_EQ(display.last_text(Show::status_text, 0), "another unit: setup read again");
    EXPECT_EQ(link->identified_connection(), link->connection());
}

// The check before a Send or a Print: the unit's answers are gathered, not
// taken, and compared with those the form was read from.
TEST_F(MavrodekQuery, ACheckOfTheUnitTakesNothingAndTellsAnotherUnit)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    const unsigned identified = link->connection();

    link->begin_unit_check();
    ASSERT_TRUE(pump_until([&] { return link->unit_check_answered(); }));
    EXPECT_TRUE(link->end_unit_check());
    EXPECT_EQ(link->connection(), identified);

    unit.behaviour().holding({{"OAT_C_cal", 13}});
    display.take();
    link->begin_unit_check();
    ASSERT_TRUE(pump_until([&] { return link->unit_check_answered(); }));
    pump_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(display.field_texts(SetupField::LKFac).empty());
    for (const DisplayChange& change : display.all())
        EXPECT_NE(change.target, Show::setup_field) << describe(change);
    {
        wxMutexLocker lock(cal.get_mutex());
        EXPECT_EQ(cal.getOAT_C(), 12);  // the model keeps the unit it was read from
    }
    EXPECT_FALSE(link->end_unit_check());
    EXPECT_NE(link->identified_connection(), link->connection());
    EXPECT_EQ(display.last_text(Show::status_text, 2), "");
}

// Another unit decided by its first answer: the answers it still owes the
// check come later and change nothing, the model keeping the unit read.
TEST_F(MavrodekQuery, AnswersOwedToACheckThatFoundAnotherUnitAreDropped)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    const UnitAnswers held = [&] {
        wxMutexLocker lock(cal.get_mutex());
        return cal.answers();
    }();
    unit.behaviour().identity.family = "VENTRIX";
    unit.behaviour().silent_to = {"~SETUP", "~SETUP2", "~SETUPD"};
    link->begin_unit_check();
    ASSERT_TRUE(pump_until([&] { return link->unit_check_answered(); }));
    EXPECT_FALSE(link->end_unit_check());

    display.take();
    const UnitMemory other = unit_setup::holding(
        {{"loran_in", 3}, {"loran_out", 2}, {"loran_baud", 1}, {"K_factor_L", 800}, {"K_factor_R", 800},
         {"K_offset_L", 0}, {"K_offset_R", 0}, {"fuel_units", 1}, {"eng_type", 0}, {"SSEC_type", 5},
         {"altim_type", 1}, {"fSys_type", 0}, {"OAT_type", 0}, {"ABC_type", 0}, {"fDelay_type", 1}, {"SSM_type", 0}});
    unit.line().send(other.setup_reply() + "\r\n" + other.setup2_reply(true) + "\r\n");
    pump_for(std::chrono::milliseconds(50));
    for (const DisplayChange& change : display.all())
        EXPECT_NE(change.target, Show::setup_field) << describe(change);
    wxMutexLocker lock(cal.get_mutex());
    EXPECT_TRUE(same_unit(held, cal.answers()));
}

// After writes that went into the unit, its blocks are read into the model
// without touching the form: the next check compares with what it holds.
TEST_F(MavrodekQuery, AQuietReadTakesTheUnitsSetupIntoTheModelOnly)
{
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return query_done(); }));
    unit.behaviour().holding({{"fuel_full", 500}});
    display.take();
    link->read_setup_quietly();
    ASSERT_TRUE(pump_until([&] { return unit.count("~SETUPD") == 2; }));
    pump_for(std::chrono::milliseconds(20));
    for (const DisplayChange& change : display.all())
        EXPECT_NE(change.target, Show::setup_field) << describe(change);
    {
        wxMutexLocker lock(cal.get_mutex());
        EXPECT_EQ(cal.getFuelFull(), 500);
    }
    link->begin_unit_check();
    ASSERT_TRUE(pump_until([&] { return link->unit_check_answered(); }));
    EXPECT_TRUE(link->end_unit_check());

    // Replies after the quiet read fill the form again.
    link->SerialOutAppend("~SETUPD\r\n");
    ASSERT_TRUE(pump_until([&] { return display.last_field_text(SetupField::fuelFull) == "50.0"; }));
}

// A rate the operator picked in the Port menu is kept: a silent unit is
// polled again there, never searched for at another.
TEST_F(UnitAt2400, AnOpenThatHoldsItsRateStaysThere)
{
    link->RequestOpen('1', 4800, true);
    link->run_pass();
    ASSERT_TRUE(until_commands(1));
    for (int time_out = 0; time_out < 3; ++time_out) {  // over 20 s of silence
        clock.advance(SerialThread::online_wait_ms + 1);
        ASSERT_TRUE(until_commands(static_cast<std::size_t>(time_out) + 2));
    }
    EXPECT_EQ(unit.command_rates(), std::vector<int>(4, 4800));
    EXPECT_EQ(link->get_baud(), 4800);

    // An open that leaves the rate to the program searches again.
    link->RequestOpen('1', 4800);
    link->run_pass();
    clock.advance(SerialThread::online_wait_ms + 1);
    ASSERT_TRUE(pump_until([&] { return link->get_baud() == 2400; }));
}

TEST_F(NewUnitQuery, CancelEndsTheQuery)
{
    open_at(9600);
    link->query_new_cancel();
    EXPECT_TRUE(query_done());
    ASSERT_TRUE(until_commands(1));
    pump_for(std::chrono::milliseconds(30));
    EXPECT_EQ(unit.commands(), Strings{poll_command});
}

TEST_F(NewUnitQuery, TheLoopWaitsUntilTheQuerysNextTimeOut)
{
    EXPECT_EQ(link->next_wait_ms(), -1);  // no query: nothing timed
    open_at(9600);
    EXPECT_EQ(link->next_wait_ms(), 8001);
    clock.advance(5000);
    EXPECT_EQ(link->next_wait_ms(), 3001);
    clock.advance(4000);
    EXPECT_EQ(link->next_wait_ms(), 0);  // overdue: act at once

    link->proc_line("~ONLINE");
    link->run_pass();
    ASSERT_EQ(link->get_query_state(), SerialThread::q_VER);
    EXPECT_EQ(link->next_wait_ms(), 10001);
    clock.advance(10);
    EXPECT_EQ(link->next_wait_ms(), 9991);

    link->query_new_cancel();
    EXPECT_EQ(link->next_wait_ms(), -1);
}

// Once a state's time has passed, its step either acts (and starts a new
// wait) or the query waits for nothing timed: a wait of zero after a step
// that did nothing would bring the loop straight back, at a whole core.
struct WaitCase {
    const char* family;
    SerialThread::QueryState state;
    const char* silent_to;     // the request the unit leaves unanswered
    const char* turns_out;     // then a version line of this family arrives
};

void PrintTo(const WaitCase& c, std::ostream* out)
{
    *out << c.family << " in state " << c.state << (c.turns_out ? std::string(", then ") + c.turns_out : "");
}

class QueryWaits : public LinkFixture, public testing::WithParamInterface<WaitCase> {
protected:
    QueryWaits() : LinkFixture(silent_unit(GetParam())) {}
    static UnitScript silent_unit(const WaitCase& c)
    {
        UnitScript script = unit_at(9600, c.family);
        if (*c.silent_to != '\0')
            script.silent_to = {c.silent_to};
        return script;
    }
};

TEST_P(QueryWaits, NoStepLeavesAWaitOfZeroOnceItsTimeHasPassed)
{
    const WaitCase& c = GetParam();
    open_at(9600);
    ASSERT_TRUE(pump_until([&] {
        return link->get_query_state() == c.state && (*c.silent_to == '\0' || unit.count(c.silent_to) == 1);
    }));
    if (c.turns_out != nullptr) {
        unit.line().send(unit_lines::version_line(c.turns_out, "94.10.80") + "\r\n");
        ASSERT_TRUE(pump_until([&] { return display.last_text(Show::status_text, 2) == std::string("Product: ") + c.turns_out; }));
    }
    for (int step = 0; step < 3; ++step) {
        clock.advance(15001);  // past the longest wait
        link->run_pass();
        unit.serve();
        EXPECT_NE(link->next_wait_ms(), 0) << "after step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryStateBothFamilies, QueryWaits,
    testing::Values(WaitCase{"VENTRIX", SerialThread::q_ONLINE, "~~~~~~~~~~~~~~~~~~~~~~~~~?", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_ONLINE, "~~~~~~~~~~~~~~~~~~~~~~~~~?", nullptr},
                    WaitCase{"VENTRIX", SerialThread::q_VER, "~VER", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_VER, "~VER", nullptr},
                    WaitCase{"VENTRIX", SerialThread::q_SETUP, "~SETUP", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_SETUP, "~SETUP", nullptr},
                    WaitCase{"VENTRIX", SerialThread::q_SETUP2, "~SETUP2", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_SETUP2, "~SETUP2", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_SETUPD, "~SETUPD", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_SETUPD, "~SETUPD", "VENTRIX"},
                    WaitCase{"VENTRIX", SerialThread::q_DONE, "", nullptr},
                    WaitCase{"MAVRODEK", SerialThread::q_DONE, "", "VENTRIX"}));

}  // namespace
