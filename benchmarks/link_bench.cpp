// The serial link against a peer on a real pseudo-terminal, with the serial
// thread running as in the program:
//   throughput: bytes a second the link takes in, assembles into lines and
//     dispatches while the peer writes live data as fast as the pty allows,
//     against the 960 bytes a second of a 9600-baud line;
//   latency: from the peer writing the last byte of a reply to the
//     dispatcher handing over its display change, against the up to 3 ms a
//     loop passing every 3 ms could add.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "live_lines.h"
#include "pty_unit.h"
#include "remcal.h"
#include "serial.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps only what the figures need: the byte count the thread reports in
// status field 1 ("lines:bytes") and when the frequency reply was handed over.
class TimingDisplay : public LinkDisplay {
public:
    void show(DisplayChange change) override
    {
        if (change.target == Show::status_text && change.number == 1) {
            long long lines = 0;
            long long bytes = 0;
            if (std::sscanf(change.text.c_str().AsChar(), "%lld:%lld", &lines, &bytes) == 2)
                bytes_in = bytes;
        } else if (change.target == Show::set_freq) {
            std::lock_guard<std::mutex> lock(mutex);
            replies.push_back(Clock::now());
            arrived.notify_all();
        }
    }
    void after_shown(std::function<void()> then) override { then(); }
    bool ask_retry_open(const OpenFailure&) override { return false; }
    bool is_window_shown() override { return true; }
    void post_command(int) override {}

    // Waits until `count` replies were handed over; the time of the last.
    bool wait_replies(std::size_t count, Clock::time_point* last)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return replies.size() >= count; }))
            return false;
        *last = replies[count - 1];
        return true;
    }

    std::atomic<long long> bytes_in{0};

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Clock::time_point> replies;
};

double ms(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

struct RunningLink {
    RunningLink()
    {
        unit.point_com('1');
        link = new SerialThread(&display, &cal, 5023);
        link->Create();
        link->Run();
        link->RequestOpen('1', 9600);
        const auto give_up = Clock::now() + std::chrono::seconds(5);
        while (!link->is_port_open() && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        unit.take_received();
    }
    ~RunningLink()
    {
        link->Delete();
        delete link;
    }
    PtyUnit unit;
    TimingDisplay display;
    remcal cal;
    SerialThread* link = nullptr;
};

void throughput()
{
    RunningLink run;
    const std::string set = live_lines::Master().line() + "\r\n" + live_lines::Master2().line() + "\r\n" +
                            live_lines::Master3().line() + "\r\n" + live_lines::analog_line() + "\r\n" +
                            live_lines::digital_line() + "\r\n";
    std::string pending;
    const long long before = run.display.bytes_in;
    const Clock::time_point start = Clock::now();
    long long sent = 0;
    while (Clock::now() - start < std::chrono::seconds(5)) {
        if (pending.empty())
            pending = set;
        const std::size_t wrote = run.unit.try_send(pending);
        pending.erase(0, wrote);
        sent += static_cast<long long>(wrote);
        run.unit.take_received();
        if (wrote == 0)
            std::this_thread::yield();
    }
    // What is still in the pty counts once the link has taken it.
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    while (run.display.bytes_in - before < sent && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = ms(Clock::now() - start) / 1000;
    const double per_second = static_cast<double>(run.display.bytes_in - before) / seconds;
    std::printf("link throughput      %12.0f bytes/s   (9600-baud line: 960 bytes/s; %.0f times the line)\n",
                per_second, per_second / 960);
}

void latency()
{
    RunningLink run;
    const std::string reply = "~700KHz 700.002 PASS\r\n";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> gap_us(500, 3000);
    std::vector<double> latencies;
    const int count = 2000;
    for (int i = 1; i <= count; ++i) {
        // A gap, so that the loop is waiting when the reply comes, as it is
        // between a technician's commands.
        std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
        run.unit.send(reply);
        const Clock::time_point written = Clock::now();
        Clock::time_point handled;
        if (!run.display.wait_replies(static_cast<std::size_t>(i), &handled)) {
            std::printf("latency: reply %d never arrived\n", i);
            return;
        }
        latencies.push_back(ms(handled - written));
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) { return latencies[static_cast<std::size_t>(share * static_cast<double>(latencies.size() - 1))]; };
    std::printf("latency median       %12.3f ms        (old loop: up to 3 ms added, 1.5 ms on average)\n", at(0.5));
    std::printf("latency 99th pct     %12.3f ms        (target under 1 ms)\n", at(0.99));
    std::printf("latency worst        %12.3f ms        (%d replies)\n", latencies.back(), count);
}

}  // namespace

int main()
{
    wxInitializer wx_base;
    if (!wx_base.IsOk())
        return 1;
    throughput();
    latency();
    return 0;
}
