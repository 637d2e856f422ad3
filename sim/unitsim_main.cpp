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
#include <unistd.h>

#include "pty_line.h"
#include "sim_options.h"
#include "sim_session.h"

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

bool links_to(const std::string& link, const std::string& target)
{
    char points_to[512];
    const ssize_t length = readlink(link.c_str(), points_to, sizeof points_to);
    return length > 0 && std::string(points_to, static_cast<std::size_t>(length)) == target;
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
        PtyLine line;
        if (!options.link_path.empty()) {
            // Only a link is replaced (one left by an earlier run); any other
            // file at that path is the operator's and stays.
            struct stat existing {};
            if (lstat(options.link_path.c_str(), &existing) == 0) {
                if (!S_ISLNK(existing.st_mode)) {
                    std::fprintf(stderr, "quorvex-unitsim: %s exists and is not a link; not replacing it\n",
                                 options.link_path.c_str());
                    return 1;
                }
                unlink(options.link_path.c_str());
            }
            if (symlink(line.device().c_str(), options.link_path.c_str()) != 0) {
                std::fprintf(stderr, "quorvex-unitsim: cannot link %s to %s: %s\n", options.link_path.c_str(),
                             line.device().c_str(), std::strerror(errno));
                return 1;
            }
        }
        std::printf("%s\n", line.device().c_str());
        std::fflush(stdout);
        const UnitIdentity& who = options.unit.identity;
        log('#', "unit " + who.family + " " + who.version + " at " + std::to_string(options.rate) + " baud on " +
                     line.device());

        install_stop_handlers();
        SimUnit unit(options.unit);
        SimSession session(unit, options.rate, log);
        bool line_full = false;
        while (!stop_requested) {
            pollfd wait{line.fd(), POLLIN, 0};
            const int ready = poll(&wait, 1, wait_ms(unit.next_due(), SimClock::now()));
            if (ready < 0 && errno != EINTR)
                break;
            const SimClock::time_point now = SimClock::now();
            std::string out;
            if (ready > 0 && (wait.revents & POLLIN) != 0) {
                const std::string bytes = line.read_available();
                if (!bytes.empty())
                    out = session.on_bytes(bytes, line.line_rate(), now);
            }
            out += session.on_time(line.line_rate(), now);
            if (out.empty())
                continue;
            // While the program has its port closed nothing drains the line;
            // what does not fit is lost, as on a real cable.
            const bool sent = line.write_some(out);
            if (!sent && !line_full)
                log('#', "line full: the program is not reading; output dropped");
            line_full = !sent;
        }
        if (!options.link_path.empty() && links_to(options.link_path, line.device()))
            unlink(options.link_path.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quorvex-unitsim: %s\n", failure.what());
        return 1;
    }
    log('#', "stopped");
    if (log_file != nullptr)
        std::fclose(log_file);
    return 0;
}
