// quorvex-unitsim: one simulated unit behind a pseudo-terminal, for
// learning, demonstrating and testing the program without an aircraft.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>

#include "control_fifo.h"
#include "line_control.h"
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

}  // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    const std::string problem = parse_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (problem == "help") {
        std::fputs(sim_usage, stdout);
        return 0;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "quorvex-unitsim: %s\n\n%s", problem.c_str(), sim_usage);
        return 2;
    }

    FILE* log_file = nullptr;
    if (!options.log_path.empty()) {
        log_file = std::fopen(options.log_path.c_str(), "w");
        if (log_file == nullptr) {
            std::fprintf(stderr, "quorvex-unitsim: cannot write the log %s: %s\n", options.log_path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    const SimClock::time_point started = SimClock::now();
    auto log = [&](char direction, const std::string& line) {
        if (log_file == nullptr)
            return;
        const double seconds = std::chrono::duration<double>(SimClock::now() - started).count();
        std::fprintf(log_file, "%9.3f %c %s\n", seconds, direction, line.c_str());
        std::fflush(log_file);
    };

    try {
        // Only a link is replaced (one left by an earlier run); any other
        // file at that path is the operator's and stays.
        struct stat existing {};
        if (!options.link_path.empty() && lstat(options.link_path.c_str(), &existing) == 0 &&
            !S_ISLNK(existing.st_mode)) {
            std::fprintf(stderr, "quorvex-unitsim: %s exists and is not a link; not replacing it\n",
                         options.link_path.c_str());
            return 1;
        }
        UsbAdapter adapter(options.link_path, [&](const std::string& remark) { log('#', remark); });
        if (!adapter.plug_in())
            return 1;
        ControlFifo control;
        if (!options.control_path.empty() && !control.open(options.control_path))
            return 1;
        std::printf("%s\n", adapter.device().c_str());
        std::fflush(stdout);
        const UnitIdentity& who = options.unit.identity;
        log('#', "unit " + who.family + " " + who.version + " at " + std::to_string(options.rate) + " baud on " +
                     adapter.device());

        install_stop_handlers();
        SimUnit unit(options.unit);
        // --unplug-on: from the command on, the unit's answers are lost in
        // the cable that is about to go. Once only: the adapter plugged back
        // in stays in.
        SimClock::time_point pull_at = SimClock::time_point::max();
        bool unplugged_once = false;
        SimSession session(unit, options.rate, [&](char direction, const std::string& text) {
            log(direction, text);
            if (direction == '<' && !unplugged_once && !options.unplug_on.empty() &&
                SimUnit::command_name(text) == options.unplug_on) {
                unplugged_once = true;
                pull_at = SimClock::now() + std::chrono::seconds(1);
            }
        });
        while (!stop_requested) {
            const SimClock::time_point before = SimClock::now();
            pollfd waits[2] = {adapter.watch(before), {control.fd(), POLLIN, 0}};
            const int ready = poll(waits, 2, wait_ms(std::min(unit.next_due(), pull_at), before));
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
            if (pull_at != SimClock::time_point::max()) {
                out.clear();
                if (now >= pull_at) {
                    pull_at = SimClock::time_point::max();
                    adapter.pull_out();
                }
            }
            adapter.deliver(out);
            adapter.carry(now);
            if (ready > 0 && (waits[1].revents & POLLIN) != 0) {
                for (const std::string& order : control.take_orders()) {
                    log('#', "control: " + order);
                    if (!adapter.apply(parse_line_fault(order), now))
                        log('#', "control: not understood");
                }
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quorvex-unitsim: %s\n", failure.what());
        return 1;
    }
    log('#', "stopped");
    if (log_file != nullptr)
        std::fclose(log_file);
    return 0;
}
