// quorvex-cli as shipped against the simulated unit on its pseudo-terminal:
// processes only, no display. What the unit heard and answered is read from
// its log.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "file_text.h"
#include "program_session.h"
#include "scratch_config.h"
#include "text_lines.h"
#include "unit_setup.h"

namespace {

using Strings = std::vector<std::string>;

class CliBench : public testing::Test {
protected:
    void TearDown() override
    {
        for (const std::unique_ptr<ProgramSession>& unit : units) {
            if (HasFailure())
                std::cerr << "--- the unit's log (" << unit->dir << "):\n" << unit->read("unit.log");
            unit->finish(HasFailure());
        }
    }

    // A simulated unit started with `sim_args`; it writes a block in 20 ms.
    ProgramSession& start_unit(std::vector<std::string> sim_args)
    {
        sim_args.insert(sim_args.begin(), {"--write-ms", "20"});
        units.push_back(std::make_unique<ProgramSession>());
        ProgramSession::Options options;
        options.with_program = false;
        const std::string failure = units.back()->start(sim_args, options);
        EXPECT_TRUE(failure.empty()) << failure;
        return *units.back();
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    Run cli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {})
    {
        std::vector<std::string> argv = {QUORVEX_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string out = file("cli.out");
        const std::string err = file("cli.err");
        ChildProcess program(argv, env, out, std::string(), err);
        const int status = program.wait_exit(90s);
        return {status, read_file(out), read_file(err)};
    }

    std::string file(const std::string& name) const { return config.path() + "/" + name; }

    static std::string port_of(const ProgramSession& unit) { return unit.path("com3"); }

    // The unit's log lines from the first starting with `prefix` on.
    static Strings log_from(const ProgramSession& unit, const std::string& prefix)
    {
        const Strings log = unit.unit_log();
        const auto first = std::find_if(log.begin(), log.end(),
                                        [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return Strings(first, log.end());
    }

    ScratchConfig config;
    std::vector<std::unique_ptr<ProgramSession>> units;
};

TEST_F(CliBench, ReadFindsAUnitAtARateNotGiven)
{
    ProgramSession& unit = start_unit({"--rate", "2400", "--set", "loran_out=6"});
    const Run run = cli({"--port", port_of(unit), "read", file("unit.setup")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");  // no progress where standard error is no terminal
    const std::string text = read_file(file("unit.setup"));
    EXPECT_NE(text.find("\nfamily = VENTRIX\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nnav_output = 6 "), std::string::npos) << text;
    EXPECT_EQ(unit.count_unit_log("> ~SETUP2="), 1u);
}

// Searching, a unit at any of the four rates is found, at its own rate: the
// only one at which the simulated unit hears a command. How long each took
// is printed, a figure to read (the pseudo-terminal adds no line time),
// never a limit.
TEST_F(CliBench, IdentifyFindsAUnitAtEachRate)
{
    for (const char* rate : {"9600", "4800", "2400", "1200"}) {
        ProgramSession& unit = start_unit({"--rate", rate});
        const auto started = std::chrono::steady_clock::now();
        const Run run = cli({"--port", port_of(unit), "identify"});
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(run.status, 0) << rate << ": " << run.err;
        EXPECT_EQ(run.out.rfind("family: VENTRIX\n", 0), 0u) << run.out;
        EXPECT_EQ(unit.count_unit_log("< ~VER"), 1u) << rate;
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.2f", took);
        RecordProperty(std::string("found_at_") + rate + "_baud_s", figure);
        std::printf("a unit at %s baud found in %s s\n", rate, figure);
    }
}

TEST_F(CliBench, IdentifyPrintsTheUnitOrRefusesItsSoftware)
{
    ProgramSession& mavrodek = start_unit({"--family", "MAVRODEK"});
    Run run = cli({"--port", port_of(mavrodek), "--baud", "9600", "identify"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "family: MAVRODEK\nsoftware: 93.10.80\ndate: 03/14/19\n");

    ProgramSession& refused = start_unit({"--version", "94.60.80"});
    run = cli({"--port", port_of(refused), "--baud", "9600", "identify"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quorvex-cli: Quorvex Win does not support this Ventrix software\n"
                       "Contact Tavmor Technical Support\n");
}

// Unit A's setup written into unit B, whose setup differs in every field a
// command writes: B then answers every setup block as A does, and a read of
// B gives A's file. The fields no command writes are the simulated unit's
// own on both. Both families, and software with and without the OAT
// calibration codes (two layouts of "~SETUP2=").
struct Layout {
    const char* family;
    const char* version;
    bool calibration;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.family << " " << layout.version;
}

class CliWrite : public CliBench, public testing::WithParamInterface<Layout> {};

TEST_P(CliWrite, AUnitsFileWrittenIntoAnotherMakesItAnswerAsTheFirst)
{
    const Layout layout = GetParam();
    const bool mavrodek = std::string(layout.family) == "MAVRODEK";
    std::vector<std::string> a_args = {"--family", layout.family, "--version", layout.version};
    for (const char* value : {"fuel_units=1", "eng_type=0", "SSEC_type=3", "loran_in=5", "loran_baud=1",
                              "loran_out=2", "altim_type=7", "fSys_type=0", "OAT_type=1", "ABC_type=0",
                              "fDelay_type=6", "SSM_type=0"})
        a_args.insert(a_args.end(), {"--set", value});
    if (layout.calibration) {
        for (const char* value : {"OAT_A_cal=5", "OAT_B_cal=9", "OAT_C_cal=1"})
            a_args.insert(a_args.end(), {"--set", value});
    }
    if (mavrodek) {
        for (const char* value : {"fEndur_type=5", "fuel_low=250", "fuel_full=800", "K_factor_L=6100",
                                  "K_factor_R=6200", "K_offset_L=20", "baro_type=0"})
            a_args.insert(a_args.end(), {"--set", value});
    }
    ProgramSession& a = start_unit(a_args);
    ProgramSession& b = start_unit({"--family", layout.family, "--version", layout.version});

    Run run = cli({"--port", port_of(a), "--baud", "9600", "read", file("a.setup")});
    ASSERT_EQ(run.status, 0) << run.err;
    run = cli({"--port", port_of(b), "--baud", "9600", "write", file("a.setup")});
    ASSERT_EQ(run.status, 0) << run.err;
    run = cli({"--port", port_of(b), "--baud", "9600", "read"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, read_file(file("a.setup")));

    // Each block read before the write, to check the unit before it, by the
    // last read, and around each write that changes it: after the write,
    // and before it but for the first write (the check covers it). A
    // MAVRODEK unit's fuel block write changes the first block's K-factors
    // and offsets too.
    std::vector<std::pair<std::string, std::size_t>> blocks = {{"> ~SETUP=", mavrodek ? 6u : 4u}, {"> ~SETUP2=", 5u}};
    if (mavrodek)
        blocks.emplace_back("> ~SETUPD=", 5u);
    for (const auto& [block, times] : blocks) {
        ASSERT_EQ(b.count_unit_log(block), times) << block;
        EXPECT_NE(log_from(b, block)[0], a.last_unit_log(block)) << "B began with another " << block;
        EXPECT_EQ(b.last_unit_log(block), a.last_unit_log(block));
    }
    // Each block of the family once, nothing else written.
    EXPECT_EQ(b.count_unit_log("< ~EESET="), 1u);
    EXPECT_EQ(b.count_unit_log("< ~EESET2="), 1u);
    EXPECT_EQ(b.count_unit_log("< ~EESETD="), mavrodek ? 1u : 0u);
    EXPECT_EQ(a.count_unit_log("< ~EESET"), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothFamiliesBothLayouts, CliWrite,
                         testing::Values(Layout{"VENTRIX", "94.10.80", true}, Layout{"VENTRIX", "93.02.79", false},
                                         Layout{"MAVRODEK", "93.10.80", true},
                                         Layout{"MAVRODEK", "93.10.74", false}),
                         [](const testing::TestParamInfo<Layout>& layout) {
                             return std::string(layout.param.family) + (layout.param.calibration ? "_cal" : "_no_cal");
                         });

TEST_F(CliBench, ABlockAnsweredWithAnErrorEndsTheWriteThere)
{
    ProgramSession& unit = start_unit({"--family", "MAVRODEK", "--error-to", "~EESET2"});
    ASSERT_EQ(cli({"--port", port_of(unit), "--baud", "9600", "read", file("unit.setup")}).status, 0);
    const Run run = cli({"--port", port_of(unit), "--baud", "9600", "write", file("unit.setup")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvex-cli: the unit answered \"~ERROR\" to the SETUP2 block; the blocks after it were not sent\n"
                       "The unit holds the SETUP block as the file has it.\n"
                       "Read back, the unit now holds the SETUP, SETUP2 and SETUPD blocks as the file has it.\n");
    // No block reaches the unit after the refused one; the refused one is
    // read back.
    const Strings after = log_from(unit, "< ~EESET2=");
    ASSERT_FALSE(after.empty());
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_NE(after[i].rfind("< ~EESET", 0), 0u) << after[i];
    EXPECT_NE(std::find(after.begin(), after.end(), "< ~SETUP2"), after.end());
    EXPECT_EQ(unit.count_unit_log("< ~EESETD="), 0u);
}

TEST_F(CliBench, AnAdapterPulledDuringTheWriteEndsIt)
{
    ProgramSession& unit = start_unit({"--family", "MAVRODEK", "--unplug-on", "~EESET2"});
    ASSERT_EQ(cli({"--port", port_of(unit), "--baud", "9600", "read", file("unit.setup")}).status, 0);
    const Run run = cli({"--port", port_of(unit), "--baud", "9600", "write", file("unit.setup")});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("quorvex-cli: the port closed while waiting for the unit to report the SETUP2 block "
                           "saved: the serial device has gone\n"
                           "The unit holds the SETUP block as the file has it.\n"
                           "The unit may now hold part of the file, and its setup could not be read back. Write the "
                           "file again, or read the unit.\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(unit.count_unit_log("< ~EESETD="), 0u);
}

// A good file that cannot go into the unit on the line is refused, naming
// the file as a refusal found in the file does, before anything is written:
// the other family, a negative offset that is not the unit's own, a
// programming rule.
TEST_F(CliBench, AFileThatCannotGoIntoThisUnitIsRefusedByNameAndWritesNothing)
{
    ProgramSession& ventrix = start_unit({});
    ProgramSession& mavrodek = start_unit({"--family", "MAVRODEK"});
    ASSERT_EQ(cli({"--port", port_of(ventrix), "--baud", "9600", "read", file("ventrix.setup")}).status, 0);
    ASSERT_EQ(cli({"--port", port_of(mavrodek), "--baud", "9600", "read", file("mavrodek.setup")}).status, 0);
    const std::string own = read_file(file("mavrodek.setup"));
    const auto edited = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string text = own;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        std::ofstream(file(name)) << text;
        return std::to_string(std::count(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
    };
    const std::string offset_line = edited("offset.setup", "right_offset = -3 ", "right_offset = -5 ");
    edited("bendix.setup", "nav_output = 4 ", "nav_output = 5 ");
    struct Case {
        std::string file;
        std::string refusal;
    } const cases[] = {
        {file("ventrix.setup"), "line 4: the file is for a VENTRIX unit; the unit on the line is a MAVRODEK"},
        {file("offset.setup"), "line " + offset_line +
                                   ": right_offset = -5: a negative offset cannot be written; the unit would keep "
                                   "its own (-3)"},
        {file("bendix.setup"), "The 'Bendix D' Nav Output Type is not valid for Mavrodek"},
    };
    for (const Case& c : cases) {
        const Run run = cli({"--port", port_of(mavrodek), "--baud", "9600", "write", c.file});
        EXPECT_EQ(run.status, 2) << c.file;
        EXPECT_EQ(run.err, "quorvex-cli: " + c.file + ": " + c.refusal + "\nNothing has been sent to the unit.\n");
    }
    EXPECT_EQ(mavrodek.count_unit_log("< ~EESET"), 0u);
    EXPECT_EQ(mavrodek.count_unit_log("> ~SETUP2="), 4u);  // the unit was read, not written
}

TEST_F(CliBench, AMalformedFileIsRefusedBeforeThePortOpens)
{
    ProgramSession& unit = start_unit({});
    std::ofstream(file("bad.setup")) << "quorvex_setup = 1\nfamily = VENTRIX\nfuel units: 1\n";
    const Run run = cli({"--port", port_of(unit), "--baud", "9600", "write", file("bad.setup")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorvex-cli: " + file("bad.setup") + ": line 3: \"fuel units: 1\" is not \"name = value\"\n");
    EXPECT_EQ(unit.count_unit_log("< "), 0u);
}

// A traffic log named as the setup file would be appended to it, or lost
// when it replaces the log: refused before the port opens, the file as it
// was.
TEST_F(CliBench, ATrafficLogThatIsTheSetupFileIsRefused)
{
    ProgramSession& unit = start_unit({});
    const std::string kept = "quorvex_setup = 1\n";
    struct Case {
        const char* command;
        std::string log;
    } const cases[] = {
        {"read", file("unit.setup")},
        {"write", file("unit.setup")},
        {"read", config.path() + "/./unit.setup"},
    };
    for (const Case& c : cases) {
        std::ofstream(file("unit.setup")) << kept;
        const Run run = cli({"--port", port_of(unit), "--baud", "9600", "--log", c.log, c.command, file("unit.setup")});
        EXPECT_EQ(run.status, 2) << c.command << " " << c.log;
        EXPECT_EQ(run.err, "quorvex-cli: --log " + c.log + " is the setup file " + file("unit.setup") + "\n");
        EXPECT_EQ(read_file(file("unit.setup")), kept) << c.command << " " << c.log;
    }
    EXPECT_EQ(unit.count_unit_log("< "), 0u);
}

TEST_F(CliBench, UsageErrorsAndHelp)
{
    Run run = cli({"--port", "COM3", "write"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorvex-cli: write takes a file\nTry 'quorvex-cli --help'.\n");
    run = cli({"--port", "COM3", "read", "/quorvex-no-such-folder/unit.setup"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorvex-cli: /quorvex-no-such-folder: No such file or directory\n");

    run = cli({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: quorvex-cli --port PATH|COMn [--baud RATE] [--log FILE] COMMAND\n", 0), 0u);
    EXPECT_NE(run.out.find("or auto (the default)"), std::string::npos) << run.out;
    run = cli({"--version"});
    EXPECT_EQ(run.out, "quorvex-cli " QUORVEX_VERSION "\n");
}

// COM port n opens what it opens in the window: the environment's device,
// then the settings file's, then /dev/ttyS<n-1>.
TEST_F(CliBench, ComPortsOpenAsInTheWindowAndAPortThatCannotOpenExitsThree)
{
    ProgramSession& unit = start_unit({});
    std::filesystem::create_directories(file("quorvex"));
    std::ofstream(config.settings_file()) << "[Ports]\nCOM6=" << port_of(unit) << "\n";
    EXPECT_EQ(cli({"--port", "COM4", "--baud", "9600", "identify"}, {{"QUORVEX_COM4", port_of(unit)}}).status, 0);
    EXPECT_EQ(cli({"--port", "COM6", "--baud", "9600", "identify"}).status, 0);

    Run run = cli({"--port", "COM6", "--baud", "9600", "identify"}, {{"QUORVEX_COM6", "/dev/quorvex-missing"}});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quorvex-cli: cannot open /dev/quorvex-missing: No such file or directory\n");
    run = cli({"--port", file("no-device"), "identify"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quorvex-cli: cannot open " + file("no-device") + ": No such file or directory\n");
}

// The traffic log of a read and a write, appended to one file: every line
// the unit heard and said, in order, each with its direction and a time
// that never goes back, between the port's events.
TEST_F(CliBench, TheTrafficLogHoldsEveryLineOfTheSessions)
{
    ProgramSession& unit = start_unit({"--family", "MAVRODEK"});
    for (const char* command : {"read", "write"}) {
        const Run run = cli({"--port", port_of(unit), "--baud", "9600", "--log", file("traffic.log"), command,
                             file("unit.setup")});
        ASSERT_EQ(run.status, 0) << command << ": " << run.err;
    }
    // What was sent and what was received, each in its order; the requests
    // of a read back go out together, so the two directions interleave as
    // the line's timing has it.
    std::map<std::string, Strings> logged;  // by mark: "->" {"~VER", ...}
    std::string last_time;
    for (const std::string& line : lines_of(read_file(file("traffic.log")))) {
        ASSERT_GT(line.size(), 27u) << line;
        const std::string time = line.substr(0, 23);  // "2026-12-16 01:02:03.456"
        EXPECT_GE(time, last_time) << line;
        last_time = time;
        const std::string mark = line.substr(24, 2);
        ASSERT_TRUE(mark == "->" || mark == "<-" || mark == "--") << line;
        logged[mark].push_back(line.substr(27));
    }
    std::map<std::string, Strings> crossed;  // the unit's view, turned round
    for (const std::string& line : unit.unit_log()) {
        if (line.rfind("< ", 0) == 0)
            crossed["->"].push_back(line.substr(2));
        else if (line.rfind("> ", 0) == 0)
            crossed["<-"].push_back(line.substr(2));
    }
    EXPECT_EQ(logged["->"], crossed["->"]);
    EXPECT_EQ(logged["<-"], crossed["<-"]);
    EXPECT_EQ(std::count(logged["->"].begin(), logged["->"].end(), UnitMemory().write_command("~EESETD=", true)), 1);
    const std::string opened = port_of(unit) + " opened at 9600 baud";
    const std::string closed = port_of(unit) + " closed";
    EXPECT_EQ(logged["--"], (Strings{opened, closed, "quorvex-cli: done", opened, closed, "quorvex-cli: done"}));
}

// Told the rate, the program never tries another.
TEST_F(CliBench, AUnitSilentAtTheRateGivenEndsAtTheFirstTimeOut)
{
    ProgramSession& unit = start_unit({"--rate", "2400"});
    const auto started = std::chrono::steady_clock::now();
    const Run run = cli({"--port", port_of(unit), "--baud", "9600", "identify"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quorvex-cli: no unit answered at 9600 baud within 8 s\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 12s);
    for (const std::string& line : unit.unit_log()) {
        for (const char* other : {"4800", "1200"})
            EXPECT_EQ(line.find(std::string("bytes at ") + other), std::string::npos) << line;
    }
}

TEST_F(CliBench, CtrlCDuringAWaitStopsCleanly)
{
    ProgramSession& unit = start_unit({"--silent-to", "~SETUP2"});
    ChildProcess program({QUORVEX_CLI, "--port", port_of(unit), "--baud", "9600", "read"}, {}, file("cli.out"),
                         std::string(), file("cli.err"));
    ASSERT_TRUE(unit.wait_unit_log("< ~SETUP2", 10s));
    kill(program.process_id(), SIGINT);
    EXPECT_EQ(program.wait_exit(5s), 130);
    EXPECT_EQ(read_file(file("cli.err")),
              "quorvex-cli: stopped (Interrupt) while waiting for the unit's SETUP2 block\n");
    EXPECT_EQ(read_file(file("cli.out")), "");
    const std::size_t heard = unit.count_unit_log("< ");
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(unit.count_unit_log("< "), heard);
}

// watch: the unit's live data asked for as Diag asks, one CSV line a frame
// to a pipe, and the same rows in the file --csv names.
class CliWatch : public CliBench {
protected:
    static Strings rows_of(const std::string& text, const std::string& end)
    {
        Strings rows;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t stop = text.find(end, start);
            if (stop == std::string::npos)
                break;
            rows.push_back(text.substr(start, stop - start));
            start = stop + end.size();
        }
        return rows;
    }
    static std::size_t fields(const std::string& row) { return static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1; }
    // The lines printed are the file's rows: the same header, the same
    // frames, none left out at the end, each frame at a time of its own.
    static void expect_printed_rows_in_file(const Strings& printed, const Strings& saved)
    {
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(saved, printed);
        std::set<std::string> times;
        for (std::size_t row = 1; row < saved.size(); ++row)
            EXPECT_TRUE(times.insert(saved[row].substr(0, saved[row].find(','))).second) << saved[row];
    }
};

TEST_F(CliWatch, ForSecondsPrintsALineAFrameAndSavesEveryFrame)
{
    ProgramSession& unit = start_unit({"--live-rate", "10", "--fault", "IAS=10"});
    const std::string csv = file("readings.csv");
    const Run run = cli({"--port", port_of(unit), "--baud", "9600", "watch", "--for", "2", "--csv", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(log_from(unit, "< ~MASTER2").empty()) << "live data asked for as Diag asks";
    const Strings printed = rows_of(run.out, "\n");
    // Ten rounds a second for two seconds, give or take the first and last.
    ASSERT_GE(printed.size(), 1u + 15u);
    EXPECT_LE(printed.size(), 1u + 25u);
    EXPECT_EQ(printed[0].rfind("time,PALT (Feet),PALT fault,IAS (Knots),IAS fault,", 0), 0u) << printed[0];
    for (const std::string& row : printed)
        EXPECT_EQ(fields(row), fields(printed[0])) << row;
    EXPECT_NE(printed.back().find(",,IAS < 100 knots,"), std::string::npos) << printed.back();
    const std::string text = read_file(csv);
    expect_printed_rows_in_file(printed, rows_of(text, "\r\n"));
    EXPECT_EQ(text.find('\n', text.size() - 1), text.size() - 1);
}

// The file's folder is there when the watch starts and gone when it ends
// (as a disk found full at the end): the failure is said once.
TEST_F(CliWatch, AFileThatCannotBeWrittenAtTheEndIsSaidOnce)
{
    ProgramSession& unit = start_unit({"--live-rate", "10"});
    const std::string folder = file("readings");
    std::filesystem::create_directory(folder);
    ChildProcess program({QUORVEX_CLI, "--port", port_of(unit), "--baud", "9600", "watch", "--for", "3", "--csv",
                          folder + "/readings.csv"},
                         {}, file("cli.out"), std::string(), file("cli.err"));
    const auto started = std::chrono::steady_clock::now();
    while (rows_of(read_file(file("cli.out")), "\n").size() < 3 && std::chrono::steady_clock::now() - started < 20s)
        std::this_thread::sleep_for(20ms);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(program.wait_exit(20s), 2);
    const Strings said = rows_of(read_file(file("cli.err")), "\n");
    ASSERT_EQ(said.size(), 1u) << read_file(file("cli.err"));
    EXPECT_NE(said[0].find("readings"), std::string::npos) << said[0];
}

TEST_F(CliWatch, CtrlCEndsItWithTheFileCompleteToTheLastFrame)
{
    ProgramSession& unit = start_unit({"--live-rate", "10"});
    const std::string csv = file("readings.csv");
    ChildProcess program({QUORVEX_CLI, "--port", port_of(unit), "--baud", "9600", "watch", "--csv", csv}, {},
                         file("cli.out"), std::string(), file("cli.err"));
    const auto started = std::chrono::steady_clock::now();
    while (rows_of(read_file(file("cli.out")), "\n").size() < 6 && std::chrono::steady_clock::now() - started < 20s)
        std::this_thread::sleep_for(20ms);
    kill(program.process_id(), SIGINT);
    EXPECT_EQ(program.wait_exit(10s), 130);
    EXPECT_EQ(read_file(file("cli.err")), "quorvex-cli: stopped (Interrupt) while watching\n");
    const Strings printed = rows_of(read_file(file("cli.out")), "\n");
    ASSERT_GE(printed.size(), 6u);
    expect_printed_rows_in_file(printed, rows_of(read_file(csv), "\r\n"));
    // Nothing more goes to the unit after the end.
    const std::size_t heard = unit.count_unit_log("< ");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(unit.count_unit_log("< "), heard);
}

}  // namespace
