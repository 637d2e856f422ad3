// The real program, under the X server the benchmark script starts for it,
// against the simulated unit:
//   idle: processor time per second of wall time while connected to a quiet
//     unit for 30 s, side by side with picocom on a quiet pseudo-terminal
//     over the same 30 s;
//   flood: the unit streaming live data as fast as the pseudo-terminal
//     allows for 60 s: the event loop's worst delay (from the program's loop
//     probe) and the resident memory at the start, after 10 s and at the end,
//     once with the diag page shown and once with the trend page, every
//     reading ticked;
//   trend: the processor time of the diag page alone and of the trend page
//     with eight readings plotted, the unit at five frames a second.
// Neither run asks the program for its text picture: writing it would cost
// the processor time and loop time being measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "desktop.h"
#include "program_session.h"
#include "pty_unit.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Processor time all threads of `pid` have used, in seconds (scheduler
// statistics: nanoseconds, where /proc/<pid>/stat counts whole ticks).
double cpu_seconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return 0;
    double total = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double running_ns = 0;
        if (stat >> running_ns)
            total += running_ns / 1e9;
    }
    closedir(dir);
    return total;
}

double resident_mb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// picocom needs a terminal of its own to talk to: the slave of `console`.
pid_t start_picocom(const std::string& device, const PtyUnit& console)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, console.device().c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&files, 0, 1);
    posix_spawn_file_actions_adddup2(&files, 0, 2);
    std::string name = "picocom", quiet = "-q", rate = "-b", baud = "9600", port = device;
    char* argv[] = {name.data(), quiet.data(), rate.data(), baud.data(), port.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "picocom", &files, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Connects as a technician does, with the keyboard: OK on the port dialog
// (COM3 is chosen), then the first button of the baud dialog (9600), then
// waits for the connection progress to end.
bool connect(const ProgramSession& session)
{
    std::fprintf(stderr, "connecting to the simulated unit...\n");
    const unsigned long port_dialog = session.wait_window("Select COM Port");
    if (port_dialog == 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    desktop::press(port_dialog, "Return");
    const unsigned long baud_dialog = session.wait_window("Baud Rate");
    if (baud_dialog == 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    desktop::press(baud_dialog, "Return");
    session.wait_window("QUORVEX connection progress", std::chrono::seconds(5));
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (desktop::find_window("QUORVEX connection progress") != 0) {
        if (Clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return true;
}

pid_t program_pid(const ProgramSession& session)
{
    return session.program ? session.program->process_id() : -1;
}

bool idle()
{
    ProgramSession session;
    ProgramSession::Options options;
    options.ui_dump = false;
    if (const std::string failure = session.start({}, options); !failure.empty() || !connect(session)) {
        std::printf("idle: the program did not connect\n%s\n", session.report().c_str());
        return false;
    }
    const std::vector<std::string> heard = session.unit_heard();
    if (std::find(heard.begin(), heard.end(), "~SETUP2") == heard.end()) {
        std::printf("idle: the program never read the unit's setup\n%s\n", session.report().c_str());
        return false;
    }
    PtyUnit quiet_line;
    PtyUnit console;
    const pid_t picocom = start_picocom(quiet_line.device(), console);
    // Let start-up work (a blinking cursor stops after 10 s) die down.
    std::this_thread::sleep_for(std::chrono::seconds(12));

    std::fprintf(stderr, "measuring 30 s...\n");
    const pid_t program = program_pid(session);
    const double program_before = cpu_seconds(program);
    const double picocom_before = cpu_seconds(picocom);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double program_share = (cpu_seconds(program) - program_before) / wall * 100;
    const double picocom_share = picocom > 0 ? (cpu_seconds(picocom) - picocom_before) / wall * 100 : -1;
    if (picocom > 0) {
        // picocom waits for its terminal on SIGTERM; it measured what it had to.
        kill(picocom, SIGKILL);
        waitpid(picocom, nullptr, 0);
    }
    const double program_total = cpu_seconds(program);
    session.finish(false);
    std::printf("idle cpu, program    %12.4f %% of a core over %.0f s, connected to a quiet unit (%.2f s in all since "
                "its start)\n",
                program_share, wall, program_total);
    if (picocom_share >= 0)
        std::printf("idle cpu, picocom    %12.4f %% of a core, same 30 s on a quiet pty (target: within 0.1 point)\n",
                    picocom_share);
    else
        std::printf("idle cpu, picocom    not measured: picocom did not start (is it installed?)\n");
    return true;
}

// The probe's lines, "<seconds> worst_ms <ms> ticks <n>": the worst of each
// second after `from_seconds`.
std::vector<double> worst_delays_after(const std::string& probe_log, double from_seconds)
{
    std::istringstream lines(probe_log);
    std::vector<double> worsts;
    double at = 0, late = 0;
    long ticks = 0;
    std::string worst_word, ticks_word;
    while (lines >> at >> worst_word >> late >> ticks_word >> ticks) {
        if (at > from_seconds)
            worsts.push_back(late);
    }
    return worsts;
}

// What a page costs while the unit streams: the trend page shown, the
// readings of the list from the first ticked, one after the other.
void show_trend_page(const ProgramSession& session, int readings_ticked)
{
    desktop::press(session.main_window(), "alt+t");  // Diag > Trend: the list takes the keys
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string keys;
    for (int i = 0; i < readings_ticked; ++i)
        keys += (i == 0 ? "space" : " Down space");
    desktop::press(session.main_window(), keys);
}

struct FloodFigures {
    double worst_ms = 0, typical_ms = 0;
    std::size_t seconds = 0;
    double rss_start = 0, rss_10 = 0, rss_end = 0, cpu_share = 0, wall = 0;
};

// The unit streaming as fast as the pty takes it for 60 s, with the diag
// page shown (trend_readings 0) or the trend page with that many readings
// ticked.
bool flood_run(int trend_readings, FloodFigures* figures)
{
    ProgramSession session;
    ProgramSession::Options options;
    options.ui_dump = false;
    options.unit_log = false;  // a log of the flood would fill the disk
    // Relative: the program runs in the session's scratch folder.
    options.program_env["QUORVEX_LOOP_PROBE"] = "loop.txt";
    if (const std::string failure = session.start({"--live-rate", "100000"}, options);
        !failure.empty() || !connect(session)) {
        std::printf("flood: the program did not connect\n%s\n", session.report().c_str());
        return false;
    }
    const pid_t program = program_pid(session);
    // The probe's clock started with the program: where the flood begins on it.
    std::istringstream so_far(session.read("loop.txt"));
    double flood_from = 0;
    for (std::string line; std::getline(so_far, line);)
        flood_from = std::stod(line);

    // Diag asks for the live data; the unit then streams without pause.
    std::fprintf(stderr, "flooding for 60 s%s...\n", trend_readings > 0 ? " on the trend page" : "");
    desktop::press(session.main_window(), "alt+d");  // Diag
    if (trend_readings > 0)
        show_trend_page(session, trend_readings);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    figures->rss_start = resident_mb(program);
    std::this_thread::sleep_for(std::chrono::seconds(9));
    figures->rss_10 = resident_mb(program);
    const double cpu_10 = cpu_seconds(program);
    std::this_thread::sleep_for(std::chrono::seconds(50));
    figures->rss_end = resident_mb(program);
    figures->cpu_share = (cpu_seconds(program) - cpu_10) / 50 * 100;
    std::vector<double> worsts = worst_delays_after(session.read("loop.txt"), flood_from);
    std::sort(worsts.begin(), worsts.end());
    figures->worst_ms = worsts.empty() ? 0 : worsts.back();
    figures->typical_ms = worsts.empty() ? 0 : worsts[worsts.size() / 2];
    figures->seconds = worsts.size();
    figures->wall = std::chrono::duration<double>(Clock::now() - start).count();
    const bool alive = session.program->running();
    if (!alive)
        std::printf("flood: the program ended during the flood\n%s\n", session.report().c_str());
    session.finish(!alive);
    return alive;
}

void print_flood(const char* page, const FloodFigures& f)
{
    std::printf("flood (%s): %.0f s of live data as fast as the pty takes it\n", page, f.wall);
    std::printf("flood loop delay     %12.1f ms worst   (target under 100 ms; the worst of a second is %.1f ms in "
                "the median second of %zu)\n",
                f.worst_ms, f.typical_ms, f.seconds);
    std::printf("flood resident mem   %12.1f MB at 1 s, %.1f MB at 10 s, %.1f MB at 60 s (growth after 10 s: "
                "%.1f MB, target under 5 MB)\n",
                f.rss_start, f.rss_10, f.rss_end, f.rss_end - f.rss_10);
    std::printf("flood cpu, program   %12.1f %% of a core\n", f.cpu_share);
}

bool flood()
{
    FloodFigures diag, trend;
    if (!flood_run(0, &diag))
        return false;
    print_flood("diag page", diag);
    // Every reading of the list ticked.
    if (!flood_run(30, &trend))
        return false;
    print_flood("trend page, every reading ticked", trend);
    return true;
}

// The processor time the trend page adds at the unit's own pace: five
// frames a second, the diag page alone for 30 s, then the trend page with
// eight readings ticked for 30 s.
bool trend()
{
    ProgramSession session;
    ProgramSession::Options options;
    options.ui_dump = false;
    if (const std::string failure = session.start({"--live-rate", "5"}, options); !failure.empty() ||
                                                                                  !connect(session)) {
        std::printf("trend: the program did not connect\n%s\n", session.report().c_str());
        return false;
    }
    const pid_t program = program_pid(session);
    desktop::press(session.main_window(), "alt+d");
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const auto share_over = [&](int seconds) {
        const double before = cpu_seconds(program);
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        return (cpu_seconds(program) - before) / std::chrono::duration<double>(Clock::now() - start).count() * 100;
    };
    std::fprintf(stderr, "measuring the diag page for 30 s...\n");
    const double diag_share = share_over(30);
    show_trend_page(session, 8);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::fprintf(stderr, "measuring the trend page for 30 s...\n");
    const double trend_share = share_over(30);
    const bool alive = session.program->running();
    session.finish(!alive);
    std::printf("trend cpu, diag page  %11.2f %% of a core, live data at 5 frames a second\n", diag_share);
    std::printf("trend cpu, trend page %11.2f %% of a core, 8 readings plotted (%+.2f points: target at most +2)\n",
                trend_share, trend_share - diag_share);
    return alive;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    bool ok = true;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (only.empty() || only == "idle")
        ok = idle() && ok;
    if (only.empty() || only == "flood")
        ok = flood() && ok;
    if (only.empty() || only == "trend")
        ok = trend() && ok;
    return ok ? 0 : 1;
}
