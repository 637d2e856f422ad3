// How fast the codec takes the unit's replies, for each reply kind: the
// parser alone, and the dispatcher (parser, live texts and display changes).
// Each figure is printed next to the most lines of that kind a 9600-baud line
// can carry: 960 characters a second, the line end included.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <wx/init.h>

#include "remcal.h"
#include "serial.h"

namespace {

// A real line of the simulated unit, as the build writes it for the fuzz
// seeds: the VENTRIX unit's, or the MAVRODEK unit's for its own block.
wxString reply_line(const std::string& kind)
{
    const std::string unit = kind == "setupD" ? "mavrodek" : "ventrix";
    std::ifstream in(std::string(QUORVEX_SEED_DIR) + "/" + kind + "/" + unit, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return wxString(bytes.str().c_str(), wxConvISO8859_1);
}

void report(benchmark::State& state, const wxString& line)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["line_chars"] = static_cast<double>(line.length());
    // The most such lines the line can carry in a second.
    state.counters["line_9600_per_s"] = 960.0 / static_cast<double>(line.length() + 2);
}

void parse(benchmark::State& state, const std::string& kind, bool (remcal::*parser)(const wxString&))
{
    const wxString line = reply_line(kind);
    remcal cal;
    for (auto _ : state)
        benchmark::DoNotOptimize((cal.*parser)(line));
    report(state, line);
}

void parse_version(benchmark::State& state)
{
    const wxString line = reply_line("version");
    remcal cal;
    for (auto _ : state)
        benchmark::DoNotOptimize(cal.parse_ver(line));
    report(state, line);
}

// Changes go nowhere: this is the serial thread's share of the work.
class DiscardingDisplay : public LinkDisplay {
public:
    void show(DisplayChange) override {}
    void after_shown(std::function<void()> then) override { then(); }
    bool ask_retry_open(const OpenFailure&) override { return false; }
    bool is_window_shown() override { return true; }
    void post_command(int) override {}
};

void dispatch(benchmark::State& state, const std::string& kind)
{
    const wxString line = reply_line(kind);
    DiscardingDisplay display;
    remcal cal;
    SerialThread link(&display, &cal, 1);
    for (auto _ : state)
        link.proc_line(line);
    report(state, line);
}

}  // namespace

BENCHMARK(parse_version);
BENCHMARK_CAPTURE(parse, setup, "setup", &remcal::parse_setup);
BENCHMARK_CAPTURE(parse, setup2, "setup2", &remcal::parse_setup2);
BENCHMARK_CAPTURE(parse, setupD, "setupD", &remcal::parse_setupD);
BENCHMARK_CAPTURE(parse, master, "master", &remcal::parse_master);
BENCHMARK_CAPTURE(parse, master2, "master2", &remcal::parse_master2);
BENCHMARK_CAPTURE(parse, master3, "master3", &remcal::parse_master3);
BENCHMARK_CAPTURE(parse, analog, "analog", &remcal::parse_analog);
BENCHMARK_CAPTURE(parse, digital, "digital", &remcal::parse_digital);
BENCHMARK_CAPTURE(dispatch, version, "version");
BENCHMARK_CAPTURE(dispatch, setup, "setup");
BENCHMARK_CAPTURE(dispatch, setup2, "setup2");
BENCHMARK_CAPTURE(dispatch, setupD, "setupD");
BENCHMARK_CAPTURE(dispatch, master, "master");
BENCHMARK_CAPTURE(dispatch, master2, "master2");
BENCHMARK_CAPTURE(dispatch, master3, "master3");
BENCHMARK_CAPTURE(dispatch, analog, "analog");
BENCHMARK_CAPTURE(dispatch, digital, "digital");

int main(int argc, char** argv)
{
    wxInitializer wx_base;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
