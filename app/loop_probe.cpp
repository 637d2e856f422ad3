#include "loop_probe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/ffile.h>
#include <wx/timer.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr long long tick_us = 10000;

long long micros_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// The timer runs on the GUI thread and notes each tick; a thread of its own
// writes the file, so that a loop kept busy for seconds still shows up (as
// a tick that has not come) while it lasts.
class TimerProbe : public LoopProbe, public wxTimer {
public:
    explicit TimerProbe(const wxString& target) : path(target), started(Clock::now())
    {
        Start(static_cast<int>(tick_us / 1000));
        writer = std::thread([this] { write_seconds(); });
    }
    ~TimerProbe() override
    {
        Stop();
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        stop.notify_all();
        writer.join();
    }

    void Notify() override
    {
        const long long now = micros_since(started);
        note_late(now - last_tick_us.exchange(now) - tick_us);
        ++ticks;
    }

private:
    void note_late(long long late_us)
    {
        long long worst = worst_us.load();
        while (late_us > worst && !worst_us.compare_exchange_weak(worst, late_us)) {
        }
    }

    void write_seconds()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; })) {
            const long long now = micros_since(started);
            // A tick overdue right now counts as late by that much.
            note_late(now - last_tick_us.load() - tick_us);
            wxFFile file(path, "a");
            if (file.IsOpened())
                file.Write(wxString::Format("%.1f worst_ms %.2f ticks %ld\n", static_cast<double>(now) / 1e6,
                                            static_cast<double>(worst_us.exchange(0)) / 1000, ticks.exchange(0)));
        }
    }

    const wxString path;
    const Clock::time_point started;
    std::atomic<long long> last_tick_us{0};
    std::atomic<long long> worst_us{0};
    std::atomic<long> ticks{0};
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false;  // under mutex
    std::thread writer;
};

}  // namespace

std::unique_ptr<LoopProbe> start_loop_probe(const wxString& path)
{
    return std::make_unique<TimerProbe>(path);
}
