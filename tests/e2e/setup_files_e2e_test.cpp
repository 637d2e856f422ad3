// Setup files between the window and quorvex-cli: a setup saved through the
// window's file dialog is written into another unit by the command line, and
// a file the command line read from a unit goes onto the window's form and
// into the unit by Send. Both ways the units end up holding the same setup.
#include <filesystem>
#include <thread>

#include "desktop.h"
#include "e2e_session.h"
#include "file_text.h"
#include "unit_setup.h"

namespace {

// A unit of its own, for the command line; no window on it.
struct BenchUnit {
    explicit BenchUnit(const std::vector<std::string>& sim_args)
    {
        ProgramSession::Options options;
        options.with_program = false;
        failure = session.start(sim_args, options);
    }
    ~BenchUnit() { session.finish(::testing::Test::HasFailure()); }

    ProgramSession session;
    std::string failure;
};

struct CliRun {
    int status;
    std::string err;
};

CliRun run_cli(const std::string& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {QUORVEX_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string err = folder + "/cli.err";
    ChildProcess cli(argv, {}, folder + "/cli.out", std::string(), err);
    const int status = cli.wait_exit(90s);
    return {status, read_file(err)};
}

// The file dialog titled `title` given `path`, typed as a technician types
// it, and taken with Return.
void pick_in_file_dialog(const ProgramSession& session, const std::string& title, const std::string& path)
{
    const unsigned long dialog = session.wait_window(title);
    ASSERT_NE(dialog, 0u) << title;
    std::this_thread::sleep_for(800ms);  // the chooser fills its folder view
    desktop::press(dialog, "ctrl+a");
    desktop::type(dialog, path);
    std::this_thread::sleep_for(300ms);
    desktop::press(dialog, "Return");
}

bool file_there(const std::string& path)
{
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(path) && !read_file(path).empty())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The lines of a setup file that hold a value: what the unit holds.
std::string values_of(const std::string& text)
{
    std::string values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::string kept = line.substr(0, line.find('#'));
        if (kept.find('=') != std::string::npos)
            values += kept.substr(0, kept.find_last_not_of(' ') + 1) + "\n";
        start = end + 1;
    }
    return values;
}

}  // namespace

TEST_F(E2eTest, ASetupSavedInTheWindowIsWrittenByTheCliAndTheOtherWayRound)
{
    ASSERT_NO_FATAL_FAILURE(start({"--family", "MAVRODEK", "--set", "loran_out=6", "--set", "fuel_full=1234", "--set", "K_factor_L=812",
           "--set", "fEndur_type=2"}));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));

    // The window's setup into a file, and the file into another unit.
    desktop::press(main_window(), "ctrl+s");
    const std::string saved = path("window.setup");
    pick_in_file_dialog(*this, "Save Setup", saved);
    ASSERT_TRUE(file_there(saved));
    const std::string saved_text = read_file(saved);
    EXPECT_NE(saved_text.find("\nnav_output = 6 "), std::string::npos) << saved_text;
    EXPECT_NE(saved_text.find("\nfull_fuel = 1234 "), std::string::npos) << saved_text;

    BenchUnit other({"--family", "MAVRODEK", "--write-ms", "20", "--set", "loran_out=2", "--set", "fuel_full=300",
                     "--set", "K_factor_L=700", "--set", "fEndur_type=0", "--set", "loran_in=5"});
    ASSERT_EQ(other.failure, "");
    const std::string other_port = other.session.path("com3");
    CliRun run = run_cli(dir, {"--port", other_port, "--baud", "9600", "write", saved});
    ASSERT_EQ(run.status, 0) << run.err;
    run = run_cli(dir, {"--port", other_port, "--baud", "9600", "read", path("other.setup")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(values_of(read_file(path("other.setup"))), values_of(saved_text));

    // A file the command line read from a third unit, onto the window's
    // form and by Send into the first.
    BenchUnit third({"--family", "MAVRODEK", "--set", "loran_out=3", "--set", "fuel_full=999", "--set",
                     "K_factor_L=655", "--set", "baro_type=0", "--set", "SSEC_type=7"});
    ASSERT_EQ(third.failure, "");
    const UnitMemory third_holds = unit_setup::holding(
        {{"loran_out", 3}, {"fuel_full", 999}, {"K_factor_L", 655}, {"baro_type", 0}, {"SSEC_type", 7}});
    const std::string third_file = path("third.setup");
    run = run_cli(dir, {"--port", third.session.path("com3"), "--baud", "9600", "read", third_file});
    ASSERT_EQ(run.status, 0) << run.err;

    desktop::press(main_window(), "ctrl+o");
    pick_in_file_dialog(*this, "Open Setup", third_file);
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.field("text", "Full Fuel")->text == "99.9"; },
                            "the file on the form"));
    desktop::press(main_window(), "alt+r e");  // Program > Send
    ASSERT_TRUE(wait_unit_log("< " + third_holds.write_command("~EESETD=", true)));
    ASSERT_NO_FATAL_FAILURE(box_dismissed("Setup sent", "The unit holds the setup sent"));
    ASSERT_TRUE(wait_screen(
        [&](const ScreenText& shown) {
            return !shown.has_window("QUORVEX programming progress") && shown.shows("label", third_holds.setupD_reply());
        },
        "the setup read back"));

    // What the first unit now holds, saved again, is the third unit's.
    desktop::press(main_window(), "ctrl+s");
    const std::string again = path("again.setup");
    pick_in_file_dialog(*this, "Save Setup", again);
    ASSERT_TRUE(file_there(again));
    EXPECT_EQ(values_of(read_file(again)), values_of(read_file(third_file)));
}
