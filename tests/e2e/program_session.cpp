/*
 * Runs the simulated unit and the program as child processes that share a scratch folder, and
 * learns what they do by polling the files they write there. A start makes the folder, launches
 * the unit, waits for the device name it prints and then launches the program. The waiting methods
 * re-read the screen picture or the unit's log until a condition holds or time runs out. Paths are
 * built from `dir`, so reading is only useful between a successful start and finish(), which
 * clears it.
 */
#include "program_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <thread>

#include "desktop.h"
#include "file_text.h"

namespace {

// Asks `done` every `step` until it holds (true) or `limit` has passed.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                std::chrono::milliseconds step = 100ms)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        // The time is checked after `done`, so even a zero limit asks once, and the wait can
        // overrun by a step: with 250 ms and steps of 100 ms, `done` is asked at about 0, 100, 200
        // and 300 ms before the answer is false.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
}

}  // namespace

ProgramSession::~ProgramSession()
{
    // A session dropped without finish(false) leaves its folder on disk; after an explicit
    // finish() `dir` is empty and this does nothing more.
    finish(true);
}

std::string ProgramSession::start(const std::vector<std::string>& sim_args, const Options& options)
{
    char pattern[] = "/tmp/quorvex-e2e-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
    // array.
    if (mkdtemp(pattern) == nullptr)
        return "cannot make a scratch folder";
    dir = pattern;

    // Stored before the unit starts because start_unit() reads it, and kept so that swap_unit()
    // and a later start_program() use the same options.
    started_with = options;
    const std::string problem = start_unit(sim_args);
    if (!problem.empty())
        return problem;
    if (options.with_program)
        start_program();
    return std::string();
}

std::string ProgramSession::start_unit(const std::vector<std::string>& sim_args)
{
    std::vector<std::string> sim = {QUORVEX_UNITSIM, "--link", path("com3"), "--control", path("control")};
    if (started_with.unit_log)
        sim.insert(sim.end(), {"--log", path("unit.log")});
    sim.insert(sim.end(), sim_args.begin(), sim_args.end());
    device.clear();
    // After swap_unit() the previous unit's output is still here, and its first line could pass
    // for the new unit's device name.
    std::remove(path("unit.out").c_str());
    unit = std::make_unique<ChildProcess>(sim, std::map<std::string, std::string>{}, path("unit.out"));
    wait_until(
        [&] {
            // Only a finished line counts: a read in the middle of a write could otherwise take
            // "/dev/pts/1" for "/dev/pts/12".
            const std::string printed = read("unit.out");
            if (printed.find('\n') != std::string::npos)
                device = printed.substr(0, printed.find('\n'));
            return !device.empty();
        },
        10s, 20ms);
    // This also catches the timeout, when `device` is still empty.
    if (device.rfind("/dev/pts/", 0) != 0)
        return "the simulated unit printed: " + read("unit.out");
    return std::string();
}

std::string ProgramSession::swap_unit(const std::vector<std::string>& sim_args)
{
    // The old unit has to end first, as both use the same link and control paths; assigning the
    // new one over it would start the second while the first still ran.
    unit.reset();
    return start_unit(sim_args);
}

void ProgramSession::start_program()
{
    std::map<std::string, std::string> env = {
        {"QUORVEX_COM3", path("com3")}, {"HOME", dir}, {"XDG_CONFIG_HOME", path("config")}, {"NO_AT_BRIDGE", "1"}};
    if (started_with.com3_in_settings) {
        env["QUORVEX_COM3"] = "";  // empty: not set
        std::filesystem::create_directories(path("config/quorvex"));
        // The stream is a temporary, so the file is closed and complete before the program starts.
        std::ofstream(path("config/quorvex/quorvex.conf")) << "[Ports]\nCOM3=" << path("com3") << "\n";
    }
    if (started_with.ui_dump)
        env["QUORVEX_UI_DUMP"] = path("screen.txt");
    // insert() keeps keys that are already there: `program_env` can add variables but not replace
    // HOME or the others set above.
    env.insert(started_with.program_env.begin(), started_with.program_env.end());
    std::vector<std::string> argv = {QUORVEX_PROGRAM};
    argv.insert(argv.end(), started_with.program_args.begin(), started_with.program_args.end());
    program.reset();
    program = std::make_unique<ChildProcess>(argv, env, path("program.out"), dir);
}

bool ProgramSession::line_fault(const std::string& order) const
{
    // With O_NONBLOCK, opening a FIFO that nobody reads fails at once instead of hanging the test.
    const int control = open(path("control").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (control < 0)
        return false;
    const std::string text = order + "\n";
    const bool written = write(control, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(control);
    return written;
}

void ProgramSession::finish(bool keep_files)
{
    // The program ends before the unit, so it does not see its line vanish while still running.
    program.reset();
    unit.reset();
    if (!dir.empty() && !keep_files) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    dir.clear();
    device.clear();
}

std::string ProgramSession::read(const std::string& name) const
{
    return read_file(path(name));
}

std::string ProgramSession::report() const
{
    return "--- the program showed:\n" + screen().raw + "--- the unit's log:\n" + read("unit.log") +
           "--- the program's output:\n" + read("program.out");
}

ScreenText ProgramSession::screen() const
{
    return ScreenText::parse(read("screen.txt"));
}

bool ProgramSession::wait_screen(const std::function<bool(const ScreenText&)>& ready,
                                 std::chrono::milliseconds limit) const
{
    return wait_until([&] { return ready(screen()); }, limit);
}

unsigned long ProgramSession::wait_window(const std::string& title, std::chrono::milliseconds limit) const
{
    unsigned long window = 0;
    // The assignment keeps the last answer, so a timeout leaves 0.
    wait_until([&] { return (window = desktop::find_window(title)) != 0; }, limit);
    return window;
}

unsigned long ProgramSession::ready_window(const std::string& title) const
{
    // Two waits in a row, each with its own default limit, so a failure can take about twice that
    // long. The window must exist on the display and also be listed in the program's picture.
    const unsigned long window = wait_window(title);
    if (window == 0 || !wait_screen([&](const ScreenText& shown) { return shown.has_window(title); }))
        return 0;
    std::this_thread::sleep_for(200ms);
    return window;
}

std::vector<std::string> ProgramSession::unit_log() const
{
    std::vector<std::string> lines;
    std::istringstream log(read("unit.log"));
    for (std::string line; std::getline(log, line);) {
        // "   12.345 < ~VER": the time, then the direction and the line.
        const std::size_t start = line.find_first_not_of(' ');
        // In "   12.345 < ~VER" the time starts at 3 and the blank after it is at 9, which leaves
        // "< ~VER". A line with no blank after the time, or an empty one, is skipped.
        const std::size_t after_time = line.find(' ', start);
        if (after_time != std::string::npos)
            lines.push_back(line.substr(after_time + 1));
    }
    return lines;
}

std::vector<std::string> ProgramSession::unit_heard() const
{
    std::vector<std::string> heard;
    for (const std::string& line : unit_log()) {
        if (line.rfind("< ", 0) == 0)
            heard.push_back(line.substr(2));
    }
    return heard;
}

std::size_t ProgramSession::count_unit_log(const std::string& prefix) const
{
    std::size_t count = 0;
    for (const std::string& line : unit_log())
        count += line.rfind(prefix, 0) == 0 ? 1u : 0u;
    return count;
}

std::string ProgramSession::last_unit_log(const std::string& prefix) const
{
    std::string last;
    for (const std::string& line : unit_log()) {
        if (line.rfind(prefix, 0) == 0)
            last = line;
    }
    return last;
}

bool ProgramSession::read_back_after(std::size_t blocks_before, std::size_t blocks, const std::string& reply) const
{
    std::size_t heard = 0;
    for (const std::string& line : unit_log()) {
        // The prefix matches "~EESET=", "~EESET2=" and "~EESETD=" alike. With `blocks_before` 0
        // and `blocks` 2, a reply logged between the first and second write is passed over; only
        // one after the second counts.
        if (line.rfind("< ~EESET", 0) == 0)
            ++heard;
        else if (heard >= blocks_before + blocks && line.rfind(reply, 0) == 0)
            return true;
    }
    return false;
}

bool ProgramSession::wait_unit_log(const std::string& wanted, std::chrono::milliseconds limit) const
{
    return wait_until(
        [&] {
            // The whole line must match, and the log is searched from its beginning, so a line
            // logged before the call satisfies the wait at once.
            const std::vector<std::string> lines = unit_log();
            return std::find(lines.begin(), lines.end(), wanted) != lines.end();
        },
        limit);
}

bool ProgramSession::connected(const ScreenText& shown)
{
    // A MAVRODEK unit's setup ends with its fuel block.
    const std::string status = shown.status();
    // For a MAVRODEK unit "Got SETUP2 |" is not enough, since SETUPD is still to come.
    const bool mavrodek = status.find("Product: MAVRODEK") != std::string::npos;
    // After an Open the program says whether the unit is the one it read.
    const bool got_setup = status.rfind(mavrodek ? "Got SETUPD |" : "Got SETUP2 |", 0) == 0 ||
                           status.rfind("another unit: setup read again |", 0) == 0 ||
                           status.rfind("same unit: form kept |", 0) == 0;
    return got_setup && !shown.has_window("QUORVEX connection progress");
}

bool ProgramSession::choose_port_and_baud(const std::string& baud) const
{
    // The dialogs come one after the other: the baud dialog is awaited only once Return has
    // accepted the port dialog's pre-selected entry.
    const unsigned long port_dialog = ready_window("Select COM Port");
    if (port_dialog == 0)
        return false;
    desktop::press(port_dialog, "Return");
    const unsigned long baud_dialog = ready_window("Baud Rate");
    if (baud_dialog == 0)
        return false;
    if (baud.empty()) {
        desktop::close_box(baud_dialog);
        return true;
    }
    const ScreenText shown = screen();
    for (const ScreenItem& item : shown.items) {
        // The window is compared too, so that a button with the same text elsewhere is not
        // clicked. True means only that the click was sent; connected() tells whether the setup
        // was read.
        if (item.kind == "button" && item.text == baud && item.window == "Baud Rate") {
            desktop::click(item.centre_x(), item.centre_y());
            return true;
        }
    }
    // Also reached when the dialog came but has no button with exactly this text.
    return false;
}
