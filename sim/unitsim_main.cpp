// quorvex-unitsim: one simulated unit behind a pseudo-terminal, for
// learning, demonstrating and testing the program without an aircraft.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "line_control.h"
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

// Makes `link` a symbolic link to `device`, replacing a link already there.
bool point_link(const std::string& link, const std::string& device)
{
    struct stat existing {};
    if (lstat(link.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
        unlink(link.c_str());
    if (symlink(device.c_str(), link.c_str()) == 0)
        return true;
    std::fprintf(stderr, "quorvex-unitsim: cannot link %s to %s: %s\n", link.c_str(), device.c_str(),
                 std::strerror(errno));
    return false;
}

// The control FIFO, made afresh; opened for reading and writing so that it
// never reads as ended when a writer closes it.
int open_control(const std::string& path)
{
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISFIFO(existing.st_mode)) {
            std::fprintf(stderr, "quorvex-unitsim: %s exists and is not a FIFO; not replacing it\n", path.c_str());
            return -1;
        }
        unlink(path.c_str());
    }
    if (mkfifo(path.c_str(), 0600) != 0) {
        std::fprintf(stderr, "quorvex-unitsim: cannot make the FIFO %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        std::fprintf(stderr, "quorvex-unitsim: cannot open the FIFO %s: %s\n", path.c_str(), std::strerror(errno));
    return fd;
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
        std::unique_ptr<PtyLine> line = std::make_unique<PtyLine>();
        if (!options.link_path.empty()) {
            // Only a link is replaced (one left by an earlier run); any other
            // file at that path is the operator's and stays.
            struct stat existing {};
            if (lstat(options.link_path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
                std::fprintf(stderr, "quorvex-unitsim: %s exists and is not a link; not replacing it\n",
                             options.link_path.c_str());
                return 1;
            }
            if (!point_link(options.link_path, line->device()))
                return 1;
        }
        int control = -1;
        if (!options.control_path.empty() && (control = open_control(options.control_path)) < 0)
            return 1;
        std::printf("%s\n", line->device().c_str());
        std::fflush(stdout);
        const UnitIdentity& who = options.unit.identity;
        log('#', "unit " + who.family + " " + who.version + " at " + std::to_string(options.rate) + " baud on " +
                     line->device());

        install_stop_handlers();
        SimUnit unit(options.unit);
        SimClock::time_point pull_at = SimClock::time_point::max();  // muted until then
        bool unplugged_once = false;
        SimSession session(unit, options.rate, [&](char direction, const std::string& text) {
            log(direction, text);
            // Once: the adapter plugged back in stays in.
            if (direction == '<' && !unplugged_once && !options.unplug_on.empty() &&
                SimUnit::command_name(text) == options.unplug_on) {
                unplugged_once = true;
                pull_at = SimClock::now() + std::chrono::seconds(1);
            }
        });
        bool line_full = false;
        std::string control_text;
        std::string outbox;  // bytes that must all reach the program (send, fill)
        SimClock::time_point noise_until{};
        std::mt19937 random(20261215);
        const auto pull = [&] {
            line.reset();
            if (!options.link_path.empty())
                unlink(options.link_path.c_str());
            outbox.clear();
            noise_until = {};
            log('#', "adapter pulled out");
        };
        while (!stop_requested) {
            const SimClock::time_point before = SimClock::now();
            const bool noisy = line && before < noise_until;
            pollfd waits[2];
            nfds_t count = 0;
            if (line)
                waits[count++] = {line->fd(), static_cast<short>(POLLIN | (noisy || !outbox.empty() ? POLLOUT : 0)), 0};
            if (control >= 0)
                waits[count++] = {control, POLLIN, 0};
            const int ready = poll(waits, count, wait_ms(std::min(unit.next_due(), pull_at), before));
            if (ready < 0 && errno != EINTR)
                break;
            const SimClock::time_point now = SimClock::now();
            std::string out;
            if (line && ready > 0 && (waits[0].revents & POLLIN) != 0) {
                const std::string bytes = line->read_available();
                if (!bytes.empty())
                    out = session.on_bytes(bytes, line->line_rate(), now);
            }
            // With the adapter out the unit still runs; what it says is lost.
            out += session.on_time(line ? line->line_rate() : 0, now);
            // From the command on, the unit's answers are lost in the cable
            // that is about to go.
            if (pull_at != SimClock::time_point::max()) {
                out.clear();
                if (now >= pull_at) {
                    pull_at = SimClock::time_point::max();
                    pull();
                }
            }
            if (line && !out.empty()) {
                // While the program has its port closed nothing drains the
                // line; what does not fit is lost, as on a real cable.
                const bool sent = line->write_some(out);
                if (!sent && !line_full)
                    log('#', "line full: the program is not reading; output dropped");
                line_full = !sent;
            }
            if (line && !outbox.empty())
                outbox.erase(0, line->write_available(outbox));
            if (line && now < noise_until) {
                std::string burst(4096, '\0');
                for (char& byte : burst)
                    byte = static_cast<char>(random() & 0xFF);
                line->write_available(burst);
            }
            if (control < 0 || ready <= 0 || (waits[count - 1].revents & POLLIN) == 0)
                continue;
            char buffer[4096];
            for (ssize_t n; (n = read(control, buffer, sizeof buffer)) > 0;)
                control_text.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = control_text.find('\n')) != std::string::npos;) {
                const std::string order = control_text.substr(0, end);
                control_text.erase(0, end + 1);
                const LineFault fault = parse_line_fault(order);
                log('#', "control: " + order);
                if (fault.kind == LineFault::unplug && line) {
                    pull();
                } else if (fault.kind == LineFault::plug && !line) {
                    line = std::make_unique<PtyLine>();
                    if (!options.link_path.empty())
                        point_link(options.link_path, line->device());
                    log('#', "adapter plugged in on " + line->device());
                } else if (fault.kind == LineFault::noise) {
                    noise_until = now + std::chrono::duration_cast<SimClock::duration>(
                                            std::chrono::duration<double>(fault.seconds));
                } else if (fault.kind == LineFault::send) {
                    outbox += fault.bytes;
                } else if (fault.kind == LineFault::unknown) {
                    log('#', "control: not understood");
                }
            }
        }
        if (line && !options.link_path.empty() && links_to(options.link_path, line->device()))
            unlink(options.link_path.c_str());
        if (control >= 0) {
            close(control);
            unlink(options.control_path.c_str());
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
