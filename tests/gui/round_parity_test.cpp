// The window's Send and the command line's write run one round: for each
// way a unit can behave, both put the same lines on the wire and end the
// same way, which blocks the unit took included. The window is driven as
// the operator does (its boxes answered, Cancel where it would wait on);
// the command line as the bench runs it (its time limit instead of Cancel).
#include <algorithm>
#include <functional>
#include <ostream>

#include "bench_rig.h"
#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

using Strings = std::vector<std::string>;

UnitScript mavrodek_unit()
{
    UnitScript script;
    script.identity.family = "MAVRODEK";
    script.identity.version = "93.10.80";
    return script;
}

struct Behaviour {
    const char* name;
    UnitScript (*unit)();
    // What becomes of the unit once it has been read, before the round.
    std::function<void(UnitScript&)> then;
    RoundEnd end;
    std::vector<SetupBlock> saved;
    SetupBlock failed;
    ReadBack read_back;
};

void PrintTo(const Behaviour& behaviour, std::ostream* out)
{
    *out << behaviour.name;
}

const Behaviour behaviours[] = {
    {"answers every block", mavrodek_unit, [](UnitScript&) {}, RoundEnd::done,
     {block_SETUP, block_SETUP2, block_SETUPD}, setup_block_count, ReadBack::form},
    {"a VENTRIX unit answers both its blocks", [] { return UnitScript(); }, [](UnitScript&) {}, RoundEnd::done,
     {block_SETUP, block_SETUP2}, setup_block_count, ReadBack::form},
    {"refuses the first block", mavrodek_unit, [](UnitScript& u) { u.error_to = {"~EESET"}; }, RoundEnd::refused,
     {}, block_SETUP, ReadBack::quiet},
    {"refuses the second block", mavrodek_unit, [](UnitScript& u) { u.error_to = {"~EESET2"}; },
     RoundEnd::refused, {block_SETUP}, block_SETUP2, ReadBack::quiet},
    {"a VENTRIX unit refuses its last block", [] { return UnitScript(); },
     [](UnitScript& u) { u.error_to = {"~EESET2"}; }, RoundEnd::refused, {block_SETUP}, block_SETUP2,
     ReadBack::quiet},
    {"refuses the fuel block", mavrodek_unit, [](UnitScript& u) { u.error_to = {"~EESETD"}; }, RoundEnd::refused,
     {block_SETUP, block_SETUP2}, block_SETUPD, ReadBack::form},
    {"never answers the second block", mavrodek_unit, [](UnitScript& u) { u.silent_to = {"~EESET2"}; },
     RoundEnd::abandoned, {block_SETUP}, block_SETUP2, ReadBack::quiet},
    {"is another unit by then", mavrodek_unit, [](UnitScript& u) { u.holding({{"fuel_full", 612}}); },
     RoundEnd::other_unit, {}, setup_block_count, ReadBack::none},
};

// What a front end did with a round: the lines the unit heard from the
// round on, and how it ended.
struct RoundSeen {
    Strings heard;
    RoundResult result;
};

// The command line's write on its own unit, as quorvex-cli runs it.
RoundSeen write_after(const Behaviour& behaviour)
{
    BenchRig bench(behaviour.unit());
    bench.read_unit();
    const SetupFile file = bench.session->setup_read();
    behaviour.then(bench.unit.behaviour());
    const std::size_t before = bench.unit.commands().size();
    bench.session->write_setup(file);
    // The answers to a read-back the outcome did not wait for.
    for (int pass = 0; pass < 50; ++pass)
        bench.idle(20);
    RoundSeen seen;
    seen.heard.assign(bench.unit.commands().begin() + static_cast<std::ptrdiff_t>(before), bench.unit.commands().end());
    if (bench.session->round_result() != nullptr)
        seen.result = *bench.session->round_result();
    return seen;
}

class RoundParity : public WindowTest, public testing::WithParamInterface<Behaviour> {
protected:
    RoundSeen send_after(const Behaviour& behaviour)
    {
        connect(behaviour.unit());
        pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUP2); });
        pump_for(100);
        new_commands();
        unit.with([&](ScriptedUnit& u) { behaviour.then(u.behaviour()); });
        if (behaviour.end == RoundEnd::refused || behaviour.end == RoundEnd::other_unit)
            dialogs.expect(DialogScript::ok());
        // Two seconds into the block's wait, as an operator gives up on it.
        progress.cancel_when("2nd setup command sent to the unit", 38);
        give(ID_PROGRAM);
        pump_for(1000);
        return {new_commands(), win->last_round_result()};
    }
};

TEST_P(RoundParity, TheWindowAndTheCommandLineRunTheSameRound)
{
    const Behaviour& behaviour = GetParam();
    const RoundSeen window = send_after(behaviour);
    const RoundSeen command_line = write_after(behaviour);

    EXPECT_EQ(window.heard, command_line.heard);
    for (const RoundSeen* seen : {&window, &command_line}) {
        const RoundResult& result = seen->result;
        const char* who = seen == &window ? "window" : "command line";
        EXPECT_EQ(result.end, behaviour.end) << who;
        EXPECT_EQ(result.saved, behaviour.saved) << who;
        EXPECT_EQ(result.failed, behaviour.failed) << who;
        EXPECT_EQ(result.read_back, behaviour.read_back) << who;
        EXPECT_EQ(result.failed_went_out, behaviour.failed != setup_block_count) << who;
    }
    // Nothing is written into another unit; otherwise its blocks up to the
    // one the round ended at, each once.
    const std::size_t writes =
        static_cast<std::size_t>(std::count_if(window.heard.begin(), window.heard.end(),
                                               [](const std::string& line) { return line.rfind("~EESET", 0) == 0; }));
    EXPECT_EQ(writes, behaviour.saved.size() + (behaviour.failed != setup_block_count ? 1u : 0u));
}

// One check refuses a setup in both: the window's box says what the command
// line prints, and neither sends anything.
TEST_F(RoundParity, TheWindowAndTheCommandLineRefuseTheSameSetup)
{
    connect(mavrodek_unit());
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    pump_for(100);
    new_commands();
    nbook().set_lorOut(5);  // "Bendix D", which a MAVRODEK unit cannot take
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    ASSERT_FALSE(dialogs.seen().empty());
    const std::string shown = dialogs.seen().back().message.ToStdString();
    pump_for(200);
    EXPECT_TRUE(new_commands().empty());

    BenchRig bench(mavrodek_unit());
    bench.read_unit();
    SetupFile file = bench.session->setup_read();
    file.values[field_index(SetupField::lorOut)] = 5;
    const std::size_t before = bench.unit.commands().size();
    const BenchOutcome printed = bench.session->write_setup(file);
    EXPECT_EQ(printed.message, shown + "\nNothing has been sent to the unit.");
    EXPECT_EQ(bench.unit.commands().size(), before);
}

INSTANTIATE_TEST_SUITE_P(EachUnitBehaviour, RoundParity, testing::ValuesIn(behaviours),
                         [](const testing::TestParamInfo<Behaviour>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
