#include "loop_probe.h"

#include <algorithm>
#include <chrono>

#include <wx/ffile.h>
#include <wx/timer.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int tick_ms = 10;

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class TimerProbe : public LoopProbe, public wxTimer {
public:
    explicit TimerProbe(const wxString& target) : path(target), started(Clock::now())
    {
        last_tick = second_began = started;
        Start(tick_ms);
    }
    ~TimerProbe() override { Stop(); }

    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        worst_ms = std::max(worst_ms, ms_between(last_tick, now) - tick_ms);
        last_tick = now;
        ++ticks;
        if (ms_between(second_began, now) < 1000)
            return;
        wxFFile file(path, "a");
        if (file.IsOpened())
            file.Write(wxString::Format("%.1f worst_ms %.2f ticks %ld\n", ms_between(started, now) / 1000, worst_ms,
                                        ticks));
        second_began = now;
        worst_ms = 0;
        ticks = 0;
    }

private:
    wxString path;
    Clock::time_point started;
    Clock::time_point last_tick;
    Clock::time_point second_began;
    double worst_ms = 0;
    long ticks = 0;
};

}  // namespace

std::unique_ptr<LoopProbe> start_loop_probe(const wxString& path)
{
    return std::make_unique<TimerProbe>(path);
}
