// The window's Send and the command line's write run one round: for each
// way a unit can behave, both put the same lines on the wire and end the
// same way, which blocks the unit took included. The window is driven as
// the operator does (its boxes answered, Cancel where it gives up); the
// command line as the bench runs it (Ctrl-C where the operator gives up).
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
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

// What happens to the unit, and on the bench, as the round runs.
struct Behaviour {
    const char* name;
    UnitScript (*unit)();
    // What becomes of the unit once it has been read, before the round.
    std::function<void(ScriptedUnit&)> then;
    RoundEnd end;
    std::vector<SetupBlock> saved;
    SetupBlock failed;
    ReadBack read_back;
    // The full fuel the operator sends, in tenths, when not as read.
    int full_fuel = -1;
    // The unit is told to reboot just before the round.
    bool rebooted_before = false;
    // The operator gives up two seconds into the second block's wait
    // (Cancel in the window, Ctrl-C at the bench).
    bool stopped_in_second_block = false;
    // Another unit came on the line after the check: the block that ended
    // the round went to it.
    bool block_to_other = false;
};

void PrintTo(const Behaviour& behaviour, std::ostream* out)
{
    *out << behaviour.name;
}

// After the first line `said` goes out, `act` is done to the unit once.
std::function<void(ScriptedUnit&)> once_it_said(const std::string& said,
                                                std::function<void(ScriptedUnit&, UnitScript&)> act)
{
    return [said, act](ScriptedUnit& u) {
        auto done = std::make_shared<bool>(false);
        ScriptedUnit* unit = &u;
        u.after_sending = [said, act, done, unit](const std::string& line, UnitScript& script) {
            if (!*done && line == said) {
                *done = true;
                act(*unit, script);
            }
        };
    };
}

const Behaviour behaviours[] = {
    {"answers every block", UnitScript::mavrodek, [](ScriptedUnit&) {}, RoundEnd::done,
     {block_SETUP, block_SETUP2, block_SETUPD}, setup_block_count, ReadBack::form},
    {"a VENTRIX unit answers both its blocks", [] { return UnitScript(); }, [](ScriptedUnit&) {}, RoundEnd::done,
     {block_SETUP, block_SETUP2}, setup_block_count, ReadBack::form},
    {"refuses the first block", UnitScript::mavrodek, [](ScriptedUnit& u) { u.behaviour().error_to = {"~EESET"}; },
     RoundEnd::refused, {}, block_SETUP, ReadBack::quiet},
    {"refuses the second block", UnitScript::mavrodek, [](ScriptedUnit& u) { u.behaviour().error_to = {"~EESET2"}; },
     RoundEnd::refused, {block_SETUP}, block_SETUP2, ReadBack::quiet},
    {"a VENTRIX unit refuses its last block", [] { return UnitScript(); },
     [](ScriptedUnit& u) { u.behaviour().error_to = {"~EESET2"}; }, RoundEnd::refused, {block_SETUP}, block_SETUP2,
     ReadBack::quiet},
    // The operator's values stay on the form, so that Send retries them.
    {"refuses the fuel block", UnitScript::mavrodek, [](ScriptedUnit& u) { u.behaviour().error_to = {"~EESETD"}; },
     RoundEnd::refused, {block_SETUP, block_SETUP2}, block_SETUPD, ReadBack::quiet},
    {"never answers the second block", UnitScript::mavrodek, [](ScriptedUnit& u) { u.behaviour().silent_to = {"~EESET2"}; },
     RoundEnd::abandoned, {block_SETUP}, block_SETUP2, ReadBack::quiet, -1, false, true},
    {"is another unit by then", UnitScript::mavrodek, [](ScriptedUnit& u) { u.behaviour().holding({{"fuel_full", 612}}); },
     RoundEnd::other_unit, {}, setup_block_count, ReadBack::none},
    // The harness moves to another unit the moment the first block is
    // reported saved: nothing more goes to either.
    {"is another unit after the first block", UnitScript::mavrodek,
     once_it_said("~WRITTEN", [](ScriptedUnit&, UnitScript& u) { u.holding({{"altim_type", 7}}); }),
     RoundEnd::other_unit, {block_SETUP}, block_SETUP2, ReadBack::quiet},
    // The harness moves between the check's last answer and the first block:
    // the first block reaches the other unit, read back it shows where it
    // differs, and nothing more is sent.
    {"is another unit just before the first block", UnitScript::mavrodek,
     [](ScriptedUnit& u) {
         once_it_said(u.behaviour().memory.setupD_reply(),
                      [](ScriptedUnit&, UnitScript& other) { other.holding({{"K_factor_L", 800}}); })(u);
     },
     RoundEnd::other_unit, {}, block_SETUP, ReadBack::quiet, -1, false, false, true},
    {"reports the fuel block saved but keeps its own", UnitScript::mavrodek,
     [](ScriptedUnit& u) { u.behaviour().literal_replies["~EESETD"] = {"~WRITING TO EE", "~WRITTEN"}; },
     RoundEnd::not_kept, {block_SETUP, block_SETUP2}, block_SETUPD, ReadBack::quiet, 500},
    {"loses its adapter while it saves the first block", UnitScript::mavrodek,
     once_it_said("~WRITING TO EE", [](ScriptedUnit& unit, UnitScript&) { unit.line().close_master(); }),
     RoundEnd::port_lost, {}, block_SETUP, ReadBack::quiet},
    {"restarts as the round begins", UnitScript::mavrodek, [](ScriptedUnit&) {}, RoundEnd::done,
     {block_SETUP, block_SETUP2, block_SETUPD}, setup_block_count, ReadBack::form, -1, true},
    {"garbles one answer to the check", UnitScript::mavrodek, [](ScriptedUnit& u) { u.garble_next("~SETUP2"); },
     RoundEnd::done, {block_SETUP, block_SETUP2, block_SETUPD}, setup_block_count, ReadBack::form},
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
    SetupFile file = bench.session->setup_read();
    if (behaviour.full_fuel >= 0)
        file.values[field_index(SetupField::fuelFull)] = behaviour.full_fuel;
    behaviour.then(bench.unit);
    const std::size_t before = bench.unit.commands().size();
    if (behaviour.rebooted_before) {
        bench.link->getOnline();
        bench.link->SerialOutAppend("~REBOOT\r\n");
        while (bench.unit.count("~REBOOT") == 0)
            bench.idle(20);
        for (int pass = 0; pass < 5; ++pass)
            bench.idle(20);
    }
    long long stop_at = -1;
    if (behaviour.stopped_in_second_block) {
        // The file sends the second block as the unit holds it.
        const std::string second_block = bench.unit.behaviour().write_command("~EESET2=");
        bench.on_idle = [&bench, &stop_at, second_block] {
            if (stop_at < 0 && bench.unit.count(second_block) == 1)
                stop_at = bench.clock.now_ms() + 2000;
            if (stop_at >= 0 && bench.clock.now_ms() >= stop_at)
                bench.stop_signal = SIGINT;
        };
    }
    bench.session->write_setup(file);
    bench.on_idle = nullptr;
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
        if (behaviour.full_fuel >= 0)
            nbook().set_fuelFull(wxString::Format("%d.%d", behaviour.full_fuel / 10, behaviour.full_fuel % 10));
        new_commands();
        unit.with([&](ScriptedUnit& u) { behaviour.then(u); });
        if (behaviour.rebooted_before) {
            give(ID_REBOOT);
            pump_until([&] { return unit.with([](ScriptedUnit& u) { return u.count("~REBOOT"); }) == 1; });
            pump_for(100);
        }
        // Every end the operator is told of but a round given up.
        if (behaviour.end != RoundEnd::abandoned)
            dialogs.expect(DialogScript::ok());
        if (behaviour.stopped_in_second_block)
            progress.cancel_when("2nd setup command sent to the unit", 38);
        give(ID_PROGRAM);
        pump_for(1000);
        unit.with([](ScriptedUnit& u) { u.after_sending = nullptr; });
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
        EXPECT_EQ(result.failed_went_out, behaviour.failed != setup_block_count &&
                                              (behaviour.end != RoundEnd::other_unit || behaviour.block_to_other))
            << who;
    }
    // Nothing is written into another unit; otherwise its blocks up to the
    // one the round ended at, each once.
    const std::size_t writes =
        static_cast<std::size_t>(std::count_if(window.heard.begin(), window.heard.end(),
                                               [](const std::string& line) { return line.rfind("~EESET", 0) == 0; }));
    EXPECT_EQ(writes, behaviour.saved.size() + (window.result.failed_went_out ? 1u : 0u));
}

// One check refuses a setup in both: the window's box says what the command
// line prints, and neither sends anything.
TEST_F(RoundParity, TheWindowAndTheCommandLineRefuseTheSameSetup)
{
    connect(UnitScript::mavrodek());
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

    BenchRig bench(UnitScript::mavrodek());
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
