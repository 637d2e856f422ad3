#include "e2e_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop.h"

namespace {

std::string read_file(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

void E2eTest::start(const std::vector<std::string>& sim_args)
{
    char pattern[] = "/tmp/quorvex-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;

    std::vector<std::string> sim = {QUORVEX_UNITSIM, "--log", path("unit.log")};
    sim.insert(sim.end(), sim_args.begin(), sim_args.end());
    unit = std::make_unique<ChildProcess>(sim, std::map<std::string, std::string>{}, path("unit.out"));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (device.empty() && std::chrono::steady_clock::now() < deadline) {
        const std::string printed = read_file(path("unit.out"));
        if (printed.find('\n') != std::string::npos)
            device = printed.substr(0, printed.find('\n'));
        else
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << "the simulated unit printed: " << read_file(path("unit.out"));

    program = std::make_unique<ChildProcess>(
        std::vector<std::string>{QUORVEX_PROGRAM},
        std::map<std::string, std::string>{{"QUORVEX_COM3", device},
                                           {"QUORVEX_UI_DUMP", path("screen.txt")},
                                           {"HOME", dir},
                                           {"NO_AT_BRIDGE", "1"}},
        path("program.out"), dir);
}

void E2eTest::TearDown()
{
    if (HasFailure() && !dir.empty()) {
        // A picture of the screen, where ImageMagick is installed.
        try {
            run_and_read({"import", "-window", "root", path("failure.png")});
        } catch (const std::exception&) {
        }
        std::cerr << "--- the program showed:\n" << screen().raw << "--- the unit's log:\n"
                  << read_file(path("unit.log")) << "--- the program's output:\n"
                  << read_file(path("program.out"));
    }
    program.reset();
    unit.reset();
    if (!dir.empty() && !HasFailure())
        std::system(("rm -rf '" + dir + "'").c_str());
}

ScreenText E2eTest::screen() const
{
    return ScreenText::parse(read_file(path("screen.txt")));
}

bool E2eTest::wait_screen(const std::function<bool(const ScreenText&)>& ready, const std::string& what,
                          std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready(screen()))
            return true;
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "the program never showed " << what;
    return false;
}

unsigned long E2eTest::wait_window(const std::string& title, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const unsigned long window = desktop::find_window(title))
            return window;
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "no window titled \"" << title << "\"";
    return 0;
}

std::vector<std::string> E2eTest::unit_log() const
{
    std::vector<std::string> lines;
    std::istringstream log(read_file(path("unit.log")));
    for (std::string line; std::getline(log, line);) {
        // "   12.345 < ~VER": the time, then the direction and the line.
        const std::size_t start = line.find_first_not_of(' ');
        const std::size_t after_time = line.find(' ', start);
        if (after_time != std::string::npos)
            lines.push_back(line.substr(after_time + 1));
    }
    return lines;
}

std::vector<std::string> E2eTest::unit_heard() const
{
    std::vector<std::string> heard;
    for (const std::string& line : unit_log()) {
        if (line.rfind("< ", 0) == 0)
            heard.push_back(line.substr(2));
    }
    return heard;
}

bool E2eTest::wait_unit_log(const std::string& wanted, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : unit_log()) {
            if (line == wanted)
                return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "the unit's log never had \"" << wanted << "\"";
    return false;
}

bool E2eTest::connected(const ScreenText& shown)
{
    // A MAVRODEK unit's setup ends with its fuel block.
    const std::string status = shown.status();
    const bool mavrodek = status.find("Product: MAVRODEK") != std::string::npos;
    const bool got_setup = status.rfind(mavrodek ? "Got SETUPD |" : "Got SETUP2 |", 0) == 0;
    return got_setup && !shown.has_window("QUORVEX connection progress");
}

void E2eTest::connect(const std::string& baud, std::chrono::milliseconds limit)
{
    choose_port_and_baud(baud);
    ASSERT_TRUE(wait_screen(connected, "the unit's setup read", limit));
}

unsigned long E2eTest::ready_window(const std::string& title)
{
    const unsigned long window = wait_window(title);
    wait_screen([&](const ScreenText& shown) { return shown.has_window(title); }, "the window " + title);
    std::this_thread::sleep_for(200ms);
    return window;
}

void E2eTest::choose_port_and_baud(const std::string& baud)
{
    desktop::press(ready_window("Select COM Port"), "Return");
    const unsigned long baud_dialog = ready_window("Baud Rate");
    if (baud.empty()) {
        desktop::close_box(baud_dialog);
    } else {
        const ScreenText shown = screen();
        for (const ScreenItem& item : shown.items) {
            if (item.kind == "button" && item.text == baud && item.window == "Baud Rate")
                desktop::click(item.centre_x(), item.centre_y());
        }
    }
}
