// The simulated unit on its line: what it hears, what it answers and when.
#include <string>

#include <gtest/gtest.h>

#include "sim_options.h"
#include "sim_session.h"
#include "unit_orders.h"
#include "unit_setup.h"

namespace {

using std::chrono::milliseconds;

// Runs a unit and its session on a clock the test sets, so no test has to sleep: each call passes
// a time counted from start. The callback holds this, so a Line must stay where it was made. The
// log is declared last and is made after the session, so the callback can be used only once
// construction is over.
struct Line {
    explicit Line(UnitBehaviour behaviour = UnitBehaviour(), int rate = 9600)
        : unit(std::move(behaviour)),
          session(unit, rate, [this](char direction, const std::string& text) {
              log.push_back(std::string(1, direction) + " " + text);
          })
    {
    }
    // line_rate is the speed of the program's side, which may differ from the unit's rate given to
    // the constructor. Without a time the bytes arrive at start itself.
    std::string send(const std::string& bytes, int line_rate = 9600, milliseconds at = milliseconds(0))
    {
        return session.on_bytes(bytes, line_rate, start + at);
    }
    // Lets time pass with no bytes arriving, and returns what the unit sends by then.
    std::string later(milliseconds at, int line_rate = 9600) { return session.on_time(line_rate, start + at); }

    SimClock::time_point start = SimClock::now();
    SimUnit unit;
    SimSession session;
    std::vector<std::string> log;
};

// The tests use this where they need the fuel data block, which a default UnitBehaviour refuses.
UnitBehaviour mavrodek()
{
    UnitBehaviour behaviour;
    behaviour.identity.family = "MAVRODEK";
    behaviour.identity.version = "93.10.80";
    return behaviour;
}

// What a fuel block written by the tests holds, and the command that writes
// it: the right K-factor as dashes, which keep its value, and the right
// offset, negative, as dashes too, as no command carries a sign.
UnitMemory fuel_block_written()
{
    return unit_setup::holding(
        {{"fuel_low", 130}, {"fuel_full", 605}, {"K_factor_L", 7710}, {"K_offset_L", 1}, {"baro_type", 0}});
}

std::string fuel_block_write() { return fuel_block_written().write_command("~EESETD=", true, {"K_factor_R"}); }

}  // namespace

TEST(SimSession, AnswersEachCommandOfTheProtocol)
{
    Line line(mavrodek());
    EXPECT_EQ(line.send("~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n"), "~ONLINE\r\n");
    EXPECT_EQ(line.send("~?\r\n"), "~ONLINE\r\n");
    EXPECT_EQ(line.send("~VER\r\n").rfind("    MAVRODEK ", 0), 0u);
    const UnitMemory& memory = line.unit.memory();
    EXPECT_EQ(line.send("~SETUP\r\n~SETUP2\r\n~SETUPD\r\n"),
              memory.setup_reply() + "\r\n" + memory.setup2_reply(true) + "\r\n" + memory.setupD_reply() + "\r\n");
    EXPECT_EQ(line.send("~FRQ\r\n"), "");
    EXPECT_EQ(line.later(milliseconds(300)).rfind("~700KHz", 0), 0u);
    EXPECT_EQ(line.send("~HELLO\r\n"), "~ERROR\r\n");
    EXPECT_EQ(line.log.front(), "< ~~~~~~~~~~~~~~~~~~~~~~~~~?");
    EXPECT_EQ(line.log[1], "> ~ONLINE");
}

TEST(SimSession, AssemblesCommandsSplitAcrossReadsAndIgnoresEmptyLines)
{
    Line line;
    EXPECT_EQ(line.send("~V"), "");
    EXPECT_EQ(line.send("E"), "");
    // The first letter completes "~VER" from the two reads before. The blank lines give neither an
    // error nor a log entry, and a bare line feed ends "~?" as well.
    EXPECT_NE(line.send("R\r\n\r\n\n~?\n"), "");
    EXPECT_EQ(line.log.size(), 4u);  // two commands, two replies
    // The second entry is already the second command: both commands of one read are logged as
    // heard before the reply to either.
    EXPECT_EQ(line.log[1], "< ~?");
}

TEST(SimSession, AtAnotherSpeedHearsNothingAndAnswersNoise)
{
    Line line(UnitBehaviour(), 2400);
    for (int rate : {9600, 4800, 1200, 38400}) {
        const std::string answer = line.send("~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n", rate);
        EXPECT_EQ(answer, SimSession::noise) << rate;
        // The noise holds no line end, so a program that reads line by line never gets a whole
        // line out of it.
        EXPECT_EQ(answer.find_first_of("\r\n\xa8"), std::string::npos);
    }
    // A command begun at the wrong speed is not finished by the right one.
    line.send("~VE", 4800);
    // The "~VE" was dropped, so the unit hears only "R", which is no command. Had it been kept,
    // this would be "~VER" and answer with the version.
    EXPECT_EQ(line.send("R\r\n", 2400), "~ERROR\r\n");
    EXPECT_EQ(line.send("~?\r\n", 2400), "~ONLINE\r\n");
    // Its live data reaches a program at the wrong speed as noise.
    line.send("~MASTER2\r\n", 2400);
    // A live set has five lines, and each one reaches the program as one piece of noise.
    EXPECT_EQ(line.later(milliseconds(500), 9600), SimSession::noise + SimSession::noise + SimSession::noise +
                                                     SimSession::noise + SimSession::noise);
}

TEST(SimSession, WritesAnswerWritingThenWrittenAfterTheWriteTime)
{
    UnitBehaviour behaviour = mavrodek();
    behaviour.write_time = milliseconds(400);
    Line line(behaviour);
    // The right K-factor written as dashes keeps its value.
    const UnitMemory written = fuel_block_written();
    EXPECT_EQ(line.send(fuel_block_write() + "\r\n"), "~WRITING TO EE\r\n");
    EXPECT_EQ(line.later(milliseconds(399)), "");
    // A command answered meanwhile waits for the write to finish.
    EXPECT_EQ(line.send("~?\r\n", 9600, milliseconds(100)), "");
    EXPECT_EQ(line.later(milliseconds(400)), "~WRITTEN\r\n~ONLINE\r\n");
    EXPECT_EQ(line.unit.memory().setupD_reply(), written.setupD_reply());
    EXPECT_EQ(line.unit.memory().setup_reply(), written.setup_reply());
    EXPECT_EQ(line.send("~EESETD=03,0013\r\n", 9600, milliseconds(500)), "~ERROR\r\n");
}

// Another unit put on the line between two commands: what the first one
// decided still leaves, and the next command finds the other, its own memory
// and all.
TEST(SimSession, AnotherBehaviourAnswersFromTheNextCommandOn)
{
    Line line;
    EXPECT_EQ(line.send(unit_setup::holding({{"fuel_units", 1}}).write_command("~EESET=", true) + "\r\n"),
              "~WRITING TO EE\r\n");
    line.unit.behaviour() = mavrodek();
    EXPECT_EQ(line.later(milliseconds(400)), "~WRITTEN\r\n");
    EXPECT_EQ(line.send("~VER\r\n", 9600, milliseconds(400)).rfind("    MAVRODEK ", 0), 0u);
    EXPECT_EQ(line.send("~SETUP\r\n~SETUPD\r\n", 9600, milliseconds(400)),
              UnitMemory().setup_reply() + "\r\n" + UnitMemory().setupD_reply() + "\r\n");
}

TEST(SimSession, VentrixKnowsNoFuelDataBlock)
{
    Line line;
    EXPECT_EQ(line.send("~SETUPD\r\n"), "~ERROR\r\n");
    EXPECT_EQ(line.send(UnitMemory().write_command("~EESETD=", true) + "\r\n"), "~ERROR\r\n");
}

TEST(SimSession, InjectedErrorsAndSilences)
{
    UnitBehaviour behaviour;
    behaviour.error_to = {"~EESET2"};
    behaviour.silent_to = {"~SETUP2", "~?"};
    Line line(behaviour);
    const UnitMemory before;
    EXPECT_EQ(line.send(unit_setup::holding({{"OAT_A_cal", 7}}).write_command("~EESET2=", true) + "\r\n"),
              "~ERROR\r\n");
    EXPECT_EQ(line.unit.memory().setup2_reply(true), before.setup2_reply(true));
    EXPECT_EQ(line.send("~SETUP2\r\n~~~~?\r\n~?\r\n"), "");
    EXPECT_EQ(line.send("~SETUP\r\n"), before.setup_reply() + "\r\n");
}

TEST(SimSession, StreamsFiveLinesAtTheLiveRateUntilRebooted)
{
    UnitBehaviour behaviour;
    behaviour.live_rate = 4;
    Line line(behaviour);
    // The first set follows the request at once.
    const std::string first = line.send("~?\r\n~MASTER2\r\n");
    EXPECT_TRUE(line.unit.streaming());
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 6);
    EXPECT_EQ(first.rfind("~ONLINE\r\n~MASTER,", 0), 0u);
    EXPECT_EQ(line.later(milliseconds(249)), "");
    EXPECT_NE(line.later(milliseconds(250)), "");
    // A long stall skips sets rather than bursting them.
    const std::string after_stall = line.later(milliseconds(5000));
    EXPECT_EQ(std::count(after_stall.begin(), after_stall.end(), '\n'), 5);
    line.send("~REBOOT\r\n", 9600, milliseconds(5001));
    EXPECT_FALSE(line.unit.streaming());
    EXPECT_EQ(line.later(milliseconds(6000)), "");
    EXPECT_EQ(line.later(milliseconds(6001)), std::string(restart_line) + "\r\n");
    EXPECT_EQ(line.unit.next_due(), SimClock::time_point::max());
}

// Restarting, the unit hears nothing: a command sent then is lost, not
// answered late.
TEST(SimSession, ARebootingUnitHearsNothingUntilItHasRestarted)
{
    Line line;
    line.send("~REBOOT\r\n");
    EXPECT_EQ(line.send("~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n", 9600, milliseconds(500)), "");
    EXPECT_EQ(line.later(milliseconds(1000)), std::string(restart_line) + "\r\n");
    EXPECT_EQ(line.send("~?\r\n", 9600, milliseconds(1001)), "~ONLINE\r\n");
}

// A unit that serves its line between memory cycles: asked for the block it
// is writing, it answers at once with the block as it was; the block is
// stored when "~WRITTEN" goes out.
TEST(SimSession, AUnitAnsweringWhileItWritesReportsTheOldBlockUntilTheWriteIsDone)
{
    UnitBehaviour behaviour = mavrodek();
    behaviour.answers_while_writing = true;
    Line line(behaviour);
    const std::string before = line.unit.memory().setupD_reply();
    EXPECT_EQ(line.send(fuel_block_write() + "\r\n"), "~WRITING TO EE\r\n");
    EXPECT_EQ(line.send("~?\r\n~SETUPD\r\n", 9600, milliseconds(100)), "~ONLINE\r\n" + before + "\r\n");
    EXPECT_EQ(line.later(milliseconds(400)), "~WRITTEN\r\n");
    EXPECT_EQ(line.send("~SETUPD\r\n", 9600, milliseconds(401)), fuel_block_written().setupD_reply() + "\r\n");
}

TEST(SimSession, AWriteNotStoredIsReportedWrittenAndGarbledAnswersComeOnce)
{
    UnitBehaviour behaviour = mavrodek();
    behaviour.not_stored = {"~EESETD"};
    Line line(behaviour);
    const std::string before = line.unit.memory().setupD_reply();
    EXPECT_EQ(line.send(fuel_block_write() + "\r\n"), "~WRITING TO EE\r\n");
    EXPECT_EQ(line.later(milliseconds(400)), "~WRITTEN\r\n");
    EXPECT_EQ(line.unit.memory().setupD_reply(), before);

    line.unit.garble_next_answer("~SETUPD");
    const std::string garbled = line.send("~SETUPD\r\n", 9600, milliseconds(500));
    EXPECT_NE(garbled, before + "\r\n");
    EXPECT_EQ(garbled.size(), before.size() + 2);
    EXPECT_EQ(line.send("~SETUPD\r\n", 9600, milliseconds(501)), before + "\r\n");
}

// Orders through the control FIFO: another unit's memory behind the harness,
// a garbled answer; anything else is left to the line's faults.
TEST(SimSession, UnitOrdersChangeWhatItStoresOrGarbleAnAnswer)
{
    Line line(mavrodek());
    std::string remark;
    ASSERT_TRUE(apply_unit_order("set fuel_full=612 fuel_low=50", line.unit, &remark));
    const std::string ordered = unit_setup::holding({{"fuel_full", 612}, {"fuel_low", 50}}).setupD_reply() + "\r\n";
    EXPECT_EQ(line.send("~SETUPD\r\n"), ordered);
    ASSERT_TRUE(apply_unit_order("set fuel_full=612 nothing=1", line.unit, &remark));
    EXPECT_EQ(remark, "set: refused nothing=1");
    EXPECT_EQ(line.unit.memory().get("fuel_low"), 50);
    ASSERT_TRUE(apply_unit_order("garble ~SETUPD", line.unit, &remark));
    EXPECT_NE(line.send("~SETUPD\r\n"), ordered);
    EXPECT_FALSE(apply_unit_order("unplug", line.unit, &remark));
}

TEST(SimOptions, ReadsTheUnitFromItsArguments)
{
    SimOptions options;
    // An empty result means success; otherwise parse_options returns text. "--faults" stands
    // alone, while the other options here take the argument after them.
    ASSERT_EQ(parse_options({"--family", "MAVRODEK", "--rate", "2400", "--set", "fuel_full=600", "--error-to",
                             "~EESET2", "--silent-to", "~VER", "--fault", "OAT=13", "--faults", "--log", "/tmp/x",
                             "--columns", "long", "--date", "01/02/03"},
                            options),
              "");
    EXPECT_EQ(options.rate, 2400);
    EXPECT_EQ(options.unit.identity.family, "MAVRODEK");
    EXPECT_EQ(options.unit.identity.version, "93.10.80");  // the family's default software
    EXPECT_EQ(options.unit.memory.get("fuel_full"), 600);
    EXPECT_EQ(options.unit.error_to.count("~EESET2"), 1u);
    EXPECT_EQ(options.unit.silent_to.count("~VER"), 1u);
    EXPECT_EQ(options.log_path, "/tmp/x");
    const std::string master2 = options.unit.live.lines(0)[1];
    // The live lines have fixed columns, so the value is looked up by position: the 13 given for
    // OAT stands at offset 44, followed by a dash.
    EXPECT_EQ(master2.substr(44, 3), "13-");
    EXPECT_EQ(master2.substr(22, 3), "77-");
}

TEST(SimOptions, RefusesWhatItCannotBe)
{
    // Each inner list is one command line of its own. Some have a bad value, some a name or option
    // that is not known, and "--rate" alone lacks its value.
    const std::vector<std::vector<std::string>> refused = {
        {"--family", "ventrix"},       {"--version", "94.10"},     {"--version", "9a.10.80"},
        {"--rate", "19200"},           {"--set", "eng_type"},      {"--set", "engines=1"},
        {"--set", "eng_type=100"},     {"--set", "fSys_type=x"},   {"--fault", "IAS=100"},
        {"--fault", "SPEED=1"},        {"--columns", "wide"},      {"--date", "123456789"},
        {"--live-rate", "-1"},         {"--rate"},                 {"--bogus", "1"},
    };
    for (const auto& args : refused) {
        // New options for each case, so that nothing a refused command line has set carries over
        // to the next.
        SimOptions options;
        EXPECT_NE(parse_options(args, options), "") << args.front();
    }
}
