// The unit on the line, with no window: a scripted unit on a pseudo-terminal
// identified by the serial thread, then inquiries, the quiet read and the
// rules driven by hand, and a whole round of writes driven as a front end
// drives it.
#include "link_fixture.h"
#include "setup_file.h"
#include "unit_on_line.h"
#include "write_round.h"

namespace {

using Strings = std::vector<std::string>;
const std::string poll_command = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

// The reply `line` with each field's leading zeros sent as blanks: the same
// values, spelled as some units spell them ("~SETUPD= 3,  120, ...").
std::string zeros_as_blanks(std::string line)
{
    for (std::size_t first = line.find('=') + 1; first < line.size();) {
        const std::size_t comma = line.find(',', first);
        const std::size_t end = comma == std::string::npos ? line.size() : comma;
        for (std::size_t at = first; at + 1 < end && line[at] == '0'; ++at)
            line[at] = ' ';
        first = end + 1;
    }
    return line;
}

class UnitOnLineLink : public LinkFixture {
protected:
    UnitOnLineLink() : LinkFixture(UnitScript::mavrodek()) {}

    UnitOnLine& on_line() { return link->unit(); }

    void identify()
    {
        open_at(9600);
        ASSERT_TRUE(pump_until([&] { return link->get_query_state() == SerialThread::q_DONE && !link->is_in_unit_query(); }));
        on_line().software_checked(wxString());
        ASSERT_TRUE(on_line().holds_unit_read());
        heard_before = unit.commands().size();
    }

    Strings heard_since()
    {
        return Strings(unit.commands().begin() + static_cast<std::ptrdiff_t>(heard_before), unit.commands().end());
    }

    // An inquiry to its verdict.
    UnitOnLine::Verdict verdict_of(const std::function<void()>& ask)
    {
        ask();
        pump_until([&] { return on_line().verdict() != UnitOnLine::Verdict::pending; });
        return on_line().verdict();
    }

    // A round of writes to its end, as a front end drives it.
    RoundResult run(WriteRound& round)
    {
        EXPECT_TRUE(pump_until([&] { return round.advance(); }));
        round.read_back();
        EXPECT_TRUE(pump_until([&] { return round.read_back_done(); }));
        return round.result();
    }

    FieldValues form_values_read()
    {
        wxMutexLocker lock(cal.get_mutex());
        return form_values_of_file(setup_file_of_unit(cal));
    }

    std::size_t heard_before = 0;
};

// The unit is compared by what it reports, not by how it spells it; one
// answer that differs (noise) is asked for once more; two make another unit,
// whose answers still owed change nothing.
TEST_F(UnitOnLineLink, AnInquiryComparesValuesAndAsksADifferingAnswerOnceMore)
{
    identify();
    // The same values, spelled with blanks where the unit wrote zeros.
    unit.behaviour().literal_replies["~SETUPD"] = {zeros_as_blanks(unit.behaviour().memory.setupD_reply())};
    EXPECT_EQ(verdict_of([&] { on_line().check_unit(); }), UnitOnLine::Verdict::same);
    on_line().end_inquiry();
    unit.behaviour().literal_replies.clear();

    unit.garble_next("~SETUP2");
    heard_before = unit.commands().size();
    EXPECT_EQ(verdict_of([&] { on_line().check_unit(); }), UnitOnLine::Verdict::same);
    on_line().end_inquiry();
    EXPECT_EQ(heard_since(), (Strings{"~VER", "~SETUP", "~SETUP2", "~SETUPD", "~SETUP2"}));

    const unsigned connection = on_line().connection();
    unit.behaviour().holding({{"fuel_full", 612}});
    heard_before = unit.commands().size();
    EXPECT_EQ(verdict_of([&] { on_line().check_unit(); }), UnitOnLine::Verdict::differs);
    EXPECT_EQ(on_line().differing_block(), block_SETUPD);
    EXPECT_EQ(on_line().differing_fields(), (std::vector<SetupField>{SetupField::fuelFull}));
    on_line().end_inquiry();
    EXPECT_EQ(on_line().connection(), connection + 1);
    EXPECT_FALSE(on_line().identified());
    // A late answer of the other unit reaches neither the model nor the form.
    display.take();
    link->proc_line(unit.behaviour().memory.setupD_reply());
    {
        wxMutexLocker lock(cal.get_mutex());
        EXPECT_EQ(cal.getFuelFull(), 455);
    }
    EXPECT_TRUE(display.field_texts(SetupField::fuelFull).empty());
}

// After a write given up, the unit is asked what it holds only once it has
// said it is done, or once its time to save a block has passed.
TEST_F(UnitOnLineLink, TheQuietReadWaitsForTheUnitToFinishSaving)
{
    identify();
    unit.behaviour().silent_to = {"~EESET"};
    const std::string write = unit.behaviour().write_command("~EESET=");
    link->SerialOutAppend(write + "\r\n");
    ASSERT_TRUE(pump_until([&] { return on_line().write_outstanding(); }));
    link->read_setup_quietly(1u << block_SETUP);
    pump_for(std::chrono::milliseconds(50));
    EXPECT_EQ(heard_since(), (Strings{write}));
    EXPECT_TRUE(link->quiet_read_pending());

    clock.advance(UnitOnLine::write_limit_ms + 1);
    ASSERT_TRUE(pump_until([&] { return !link->quiet_read_pending(); }));
    EXPECT_EQ(heard_since(), (Strings{write, poll_command, "~SETUP"}));
}

// A whole round with no window: the check, then each block read back after
// it is saved, with what the next one changes; the model holds what the
// unit was read back to hold.
TEST_F(UnitOnLineLink, ARoundReadsEachBlockBackAndTheModelHoldsWhatTheUnitDoes)
{
    identify();
    FieldValues values = form_values_read();
    values[field_index(SetupField::fuelFull)] = 605;
    values[field_index(SetupField::LKFac)] = 8000;
    WriteRound round(*link, round_blocks(cal, UnitFamily::mavrodek, values), values);
    const RoundResult result = run(round);
    EXPECT_EQ(result.end, RoundEnd::done);
    EXPECT_EQ(result.saved, (std::vector<SetupBlock>{block_SETUP, block_SETUP2, block_SETUPD}));
    // K-factors are held in tens of pulses per gallon.
    const UnitScript edited = UnitScript::mavrodek().holding({{"fuel_full", 605}, {"K_factor_L", 800}});
    EXPECT_EQ(heard_since(), (Strings{poll_command, "~VER", "~SETUP", "~SETUP2", "~SETUPD", edited.write_command("~EESET="),
                                      "~SETUP", "~SETUP2", edited.write_command("~EESET2="), "~SETUP2", "~SETUP",
                                      "~SETUPD", edited.write_command("~EESETD="), "~SETUP", "~SETUPD"}));
    wxMutexLocker lock(cal.get_mutex());
    EXPECT_EQ(cal.getFuelFull(), 605);
    EXPECT_EQ(cal.getKFactor(0), 800);
}

// A unit that reports a block saved but keeps its own: the round names each
// field it does not hold as sent, and sends nothing after it.
TEST_F(UnitOnLineLink, ABlockNotKeptIsNamedFieldByField)
{
    identify();
    unit.behaviour().literal_replies["~EESETD"] = {"~WRITING TO EE", "~WRITTEN"};
    FieldValues values = form_values_read();
    values[field_index(SetupField::fuelFull)] = 605;
    WriteRound round(*link, round_blocks(cal, UnitFamily::mavrodek, values), values);
    const RoundResult result = run(round);
    EXPECT_EQ(result.end, RoundEnd::not_kept);
    EXPECT_EQ(result.failed, block_SETUPD);
    EXPECT_TRUE(result.failed_reported_saved);
    EXPECT_EQ(result.not_held, (std::vector<SetupField>{SetupField::fuelFull}));
    EXPECT_EQ(result.sent.values[field_index(SetupField::fuelFull)], 605);
    EXPECT_EQ(result.held.values[field_index(SetupField::fuelFull)], 455);
    wxMutexLocker lock(cal.get_mutex());
    EXPECT_EQ(cal.getFuelFull(), 455);  // what the unit holds
}

// The port gone while a block is read back: the round says the block went
// out and was reported saved, and the unit may hold it until it is read
// again, so the report of what was read before is refused.
TEST_F(UnitOnLineLink, ThePortLostWhileABlockIsReadBackNamesThatBlock)
{
    identify();
    FieldValues values = form_values_read();
    values[field_index(SetupField::engines)] = 0;
    WriteRound round(*link, round_blocks(cal, UnitFamily::mavrodek, values), values);
    ASSERT_TRUE(pump_until([&] { round.advance(); return round.stage() == WriteRound::Stage::writing; }));
    unit.behaviour().silent_to = {"~SETUP", "~SETUP2", "~SETUPD"};
    ASSERT_TRUE(pump_until([&] { round.advance(); return round.stage() == WriteRound::Stage::verifying; }));
    unit.line().close_master();
    ASSERT_TRUE(pump_until([&] { return round.advance(); }, false));
    EXPECT_EQ(round.result().end, RoundEnd::port_lost);
    EXPECT_EQ(round.result().failed, block_SETUP);
    EXPECT_TRUE(round.result().failed_went_out);
    EXPECT_TRUE(round.result().failed_reported_saved);
    EXPECT_EQ(round.result().read_back, ReadBack::quiet);
    EXPECT_EQ(on_line().print_refusal(false, false, "Nothing has been printed.").caption, "Setup not known");
}

// The quiet read's poll lost (noise, a restart): it is sent again, and the
// next round does not wait for it for ever.
TEST_F(UnitOnLineLink, ALostQuietReadPollIsSentAgain)
{
    identify();
    unit.behaviour().silent_to = {"~?"};
    link->read_setup_quietly(1u << block_SETUPD);
    pump_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(link->quiet_read_pending());
    unit.behaviour().silent_to.clear();
    clock.advance(UnitOnLine::quiet_poll_wait_ms + 1);
    ASSERT_TRUE(pump_until([&] { return !link->quiet_read_pending(); }));
    EXPECT_EQ(heard_since(), (Strings{poll_command, poll_command, "~SETUPD"}));
}

// After the adapter went while the unit saved a block, the unit holds the
// block as read or as written: either is the same unit, and the one it
// holds reaches the model.
TEST_F(UnitOnLineLink, AfterAnUnconfirmedWriteEitherAnswerIsTheSameUnit)
{
    identify();
    unit.behaviour().quiet_writes = true;
    FieldValues values = form_values_read();
    values[field_index(SetupField::LKFac)] = 7800;
    const UnitScript edited = UnitScript::mavrodek().holding({{"K_factor_L", 780}});
    WriteRound round(*link, round_blocks(cal, UnitFamily::mavrodek, values), values);
    std::size_t answered = 0;
    ASSERT_TRUE(pump_until([&] {
        round.advance();
        const std::size_t written = static_cast<std::size_t>(unit.count(edited.write_command("~EESET=")) +
                                                             unit.count(edited.write_command("~EESET2=")));
        if (written > answered) {
            ++answered;
            link->proc_line("~WRITTEN");
        }
        return unit.count(edited.write_command("~EESETD=")) == 1;
    }));
    round.abandon();
    round.read_back();
    link->proc_line("~WRITTEN");
    ASSERT_TRUE(pump_until([&] { return !link->quiet_read_pending(); }));
    {
        // The fuel block's K-factors are reported in the first block.
        wxMutexLocker lock(cal.get_mutex());
        EXPECT_EQ(cal.getKFactor(0), 780);
    }
    unit.behaviour().quiet_writes = false;
    WriteRound again(*link, round_blocks(cal, UnitFamily::mavrodek, values), values);
    ASSERT_TRUE(pump_until([&] { return again.advance(); }));
    EXPECT_EQ(again.result().end, RoundEnd::done);
}

// The port gone while a round waits for the unit to finish an earlier
// block: the round ends at once.
TEST_F(UnitOnLineLink, ThePortLostWhileARoundWaitsToBeginEndsIt)
{
    identify();
    unit.behaviour().silent_to = {"~EESET"};
    link->SerialOutAppend(unit.behaviour().write_command("~EESET=") + "\r\n");
    ASSERT_TRUE(pump_until([&] { return on_line().write_outstanding(); }));
    link->read_setup_quietly(1u << block_SETUP);
    WriteRound round(*link, round_blocks(cal, UnitFamily::mavrodek, form_values_read()), form_values_read());
    EXPECT_FALSE(round.advance());
    unit.line().close_master();
    ASSERT_TRUE(pump_until([&] { return !link->is_port_open(); }, false));
    EXPECT_TRUE(round.advance());
    EXPECT_EQ(round.result().end, RoundEnd::port_lost);
    EXPECT_FALSE(link->quiet_read_pending());
}

// The rules: what may be written, printed and saved, and why not.
TEST_F(UnitOnLineLink, TheRulesSayWhatMayBeDoneWithTheUnit)
{
    const wxString nothing = "Nothing has been done.";
    EXPECT_EQ(on_line().save_refusal(nothing).caption, "Setup not read");
    EXPECT_EQ(on_line().print_refusal(false, false, nothing).caption, "Unit not identified");
    identify();
    EXPECT_FALSE(on_line().write_refusal(true, false, nothing).refused());
    EXPECT_EQ(on_line().write_refusal(false, false, nothing).caption, "Port closed");
    EXPECT_EQ(on_line().write_refusal(true, true, nothing).caption, "Unit not identified");
    // What was read prints with the port closed, and saves whatever answers.
    EXPECT_FALSE(on_line().print_refusal(false, false, nothing).refused());
    EXPECT_FALSE(on_line().save_refusal(nothing).refused());
    on_line().software_checked("Mavrodek software below version 74");
    for (const UnitRefusal& refusal :
         {on_line().write_refusal(true, false, nothing), on_line().print_refusal(false, false, nothing)}) {
        EXPECT_EQ(refusal.caption, "Software version message");
        EXPECT_EQ(refusal.text, "Mavrodek software below version 74");
    }
}

}  // namespace
