// quorvex-unitsim: one simulated unit behind a pseudo-terminal, for
// learning, demonstrating and testing the program without an aircraft.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/stat.h>

#include "control_fifo.h"
#include "line_control.h"
#include "unit_orders.h"
#include "sim_options.h"
#include "sim_session.h"
#include "usb_adapter.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

void install_stop_handlers()
{
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a signal ends the wait at once.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int wait_ms(SimClock::time_point next, SimClock::time_point now)
{
    if (next == SimClock::time_point::max())
        return 1000;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 1000));
}

// The arguments read into `options`; the program's exit status instead when
// there is nothing to run: 0 after --help, 2 after a mistake.
std::optional<int> read_options(int argc, char** argv, SimOptions& options)
{
    const std::string problem = parse_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (problem == "help") {
        std::fputs(sim_usage().c_str(), stdout);
        return 0;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "quorvex-unitsim: %s\n\n%s", problem.c_str(), sim_usage().c_str());
        return 2;
    }
    return std::nullopt;
}

// --log: every line received ('<') and sent ('>') and every remark ('#'),
// each with the seconds since the log was opened. Without a file, nothing.
class LineLog {
public:
    LineLog() = default;
    ~LineLog()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;

    // False, with the reason on standard error, when the file cannot be
    // written. An empty path asks for no log.
    bool open(const std::string& path)
    {
        if (path.empty())
            return true;
        file = std::fopen(path.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "quorvex-unitsim: cannot write the log %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        started = SimClock::now();
        return true;
    }

    void operator()(char direction, const std::string& line)
    {
        if (file == nullptr)
            return;
        const double seconds = std::chrono::duration<double>(SimClock::now() - started).count();
        std::fprintf(file, "%9.3f %c %s\n", seconds, direction, line.c_str());
        std::fflush(file);
    }

private:
    FILE* file = nullptr;
    SimClock::time_point started;
};

// Only a link is replaced (one left by an earlier run); any other file at
// that path is the operator's and stays.
bool link_path_free(const std::string& link_path)
{
    struct stat existing {};
    if (!link_path.empty() && lstat(link_path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        std::fprintf(stderr, "quorvex-unitsim: %s exists and is not a link; not replacing it\n", link_path.c_str());
        return false;
    }
    return true;
}

// --unplug-on: from the command on, the unit's answers are lost in the
// cable that is about to go; a second later it goes. Once only: the adapter
// plugged back in stays in.
struct UnplugPlan {
    const std::string& command;  // empty: never
    bool done = false;
    SimClock::time_point pull_at = SimClock::time_point::max();

    void heard(const std::string& line)
    {
        if (!done && !command.empty() && SimUnit::command_name(line) == command) {
            done = true;
            pull_at = SimClock::now() + std::chrono::seconds(1);
        }
    }
    bool pending() const { return pull_at != SimClock::time_point::max(); }
};

// Carries out the line faults written to the control FIFO since the last call.
void take_control_orders(ControlFifo& control, UsbAdapter& adapter, SimUnit& unit, SimClock::time_point now,
                         LineLog& log)
{
    for (const std::string& order : control.take_orders()) {
        log('#', "control: " + order);
        std::string remark;
        if (apply_unit_order(order, unit, &remark))
            log('#', "control: " + remark);
        else if (!adapter.apply(parse_line_fault(order), now))
            log('#', "control: not understood");
    }
}

// Answers the program until a stop signal (or a failed wait) ends it.
void run_unit(UsbAdapter& adapter, ControlFifo& control, SimUnit& unit, SimSession& session, UnplugPlan& unplug,
              LineLog& log)
{
    while (!stop_requested) {
        const SimClock::time_point before = SimClock::now();
        pollfd waits[2] = {adapter.watch(before), {control.fd(), POLLIN, 0}};
        const int ready = poll(waits, 2, wait_ms(std::min(unit.next_due(), unplug.pull_at), before));
        if (ready < 0 && errno != EINTR)
            break;
        const SimClock::time_point now = SimClock::now();
        std::string out;
        if (ready > 0 && (waits[0].revents & POLLIN) != 0) {
            const std::string bytes = adapter.read_available();
            if (!bytes.empty())
                out = session.on_bytes(bytes, adapter.line_rate(), now);
        }
        // With the adapter out the unit still runs; what it says is lost.
        out += session.on_time(adapter.line_rate(), now);
        if (unplug.pending()) {
            out.clear();
            if (now >= unplug.pull_at) {
                unplug.pull_at = SimClock::time_point::max();
                adapter.pull_out();
            }
        }
        adapter.deliver(out);
        adapter.carry(now);
        if (ready > 0 && (waits[1].revents & POLLIN) != 0)
            take_control_orders(control, adapter, unit, now, log);
    }
}

// Puts the unit behind its device and runs it until stopped; false when the
// device, its link or the control FIFO could not be set up.
bool serve(const SimOptions& options, LineLog& log)
{
    if (!link_path_free(options.link_path))
        return false;
    UsbAdapter adapter(options.link_path, [&](const std::string& remark) { log('#', remark); });
    if (!adapter.plug_in())
        return false;
    ControlFifo control;
    if (!options.control_path.empty() && !control.open(options.control_path))
        return false;
    std::printf("%s\n", adapter.device().c_str());
    std::fflush(stdout);
    const UnitIdentity& who = options.unit.identity;
    log('#', "unit " + who.family + " " + who.version + " at " + std::to_string(options.rate) + " baud on " +
                 adapter.device());

    install_stop_handlers();
    SimUnit unit(options.unit);
    UnplugPlan unplug{options.unplug_on};
    SimSession session(unit, options.rate, [&](char direction, const std::string& text) {
        log(direction, text);
        if (direction == '<')
            unplug.heard(text);
    });
    run_unit(adapter, control, unit, session, unplug, log);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    if (const std::optional<int> status = read_options(argc, argv, options))
        return *status;
    LineLog log;
    if (!log.open(options.log_path))
        return 1;
    try {
        if (!serve(options, log))
            return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quorvex-unitsim: %s\n", failure.what());
        return 1;
    }
    log('#', "stopped");
    return 0;
}
