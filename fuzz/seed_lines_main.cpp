// Writes the seed inputs of the reply parsers and of the line assembly from
// the simulated unit's own answers, so that the seeds follow the layouts the
// unit sends whatever changes in it. The build runs it:
//
//   fuzz_seed_lines FOLDER
//
// writes FOLDER/<target>/<unit>[-N], each line once per target, and
// FOLDER/line_dispatch/<unit>, the unit's whole side of a conversation, for
// each of the seed units (seeds.h).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "seeds.h"
#include "sim_options.h"
#include "sim_unit.h"

namespace {

// What the program says to a unit, in order: identifying it, reading its
// setup, a write, the frequency test, live data, a reboot and a command the
// unit does not know.
const char* const before_live[] = {"~~~~~~~~~~~~~~~~~~~~~~~~~?",
                                   "~VER",
                                   "~SETUP",
                                   "~SETUP2",
                                   "~SETUPD",
                                   "~EESET=00,01,00,02,00,04",
                                   "~?",
                                   "~FRQ",
                                   "~?"};
const int live_sets = 4;
const char* const after_live[] = {"~REBOOT", "~HELLO"};

std::vector<std::string> conversation(const UnitBehaviour& behaviour)
{
    SimUnit unit(behaviour);
    SimClock::time_point now{};
    std::vector<std::string> sent;
    const auto take_due = [&] {
        for (const std::string& line : unit.take_due(now))
            sent.push_back(line);
    };
    // A second for every answer, the slowest included.
    const auto answered = [&](const char* command) {
        unit.receive(command, now);
        now += std::chrono::seconds(1);
        take_due();
    };
    for (const char* command : before_live)
        answered(command);
    unit.receive("~MASTER2", now);
    const auto period = std::chrono::duration_cast<SimClock::duration>(
        std::chrono::duration<double>(1.0 / (behaviour.live_rate > 0 ? behaviour.live_rate : 1.0)));
    for (int set = 0; set < live_sets; ++set) {
        take_due();
        now += period;
    }
    for (const char* command : after_live)
        answered(command);
    return sent;
}

// The parser target a line is a seed of; empty for the lines only the
// dispatcher reads.
std::string target_of(const std::string& line)
{
    static const std::pair<const char*, const char*> prefixes[] = {
        {"    VENTRIX ", "version"}, {"    MAVRODEK ", "version"}, {"~SETUP=", "setup"},
        {"~SETUP2=", "setup2"},    {"~SETUPD=", "setupD"},      {"~MASTER,", "master"},
        {"~MASTER2,", "master2"},  {"~MASTER3,", "master3"},    {"~ANALOG,", "analog"},
        {"~DIGITAL,", "digital"}};
    for (const auto& [prefix, target] : prefixes) {
        if (line.compare(0, std::string(prefix).size(), prefix) == 0)
            return target;
    }
    return std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_lines FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code failed;
    std::filesystem::remove_all(folder, failed);
    std::map<std::string, std::set<std::string>> seen;  // by target, each line once
    // Reads of 1, 8, 16 and 64 bytes in turn: the first byte of an input
    // to the line assembly sets its read size.
    const char read_sizes[] = {0, 7, 15, 63};
    std::size_t unit_index = 0;
    for (const SeedUnit& seed : seed_units()) {
        SimOptions options;
        const std::string problem = parse_options(seed.options, options);
        if (!problem.empty()) {
            std::fprintf(stderr, "fuzz_seed_lines: %s: %s\n", seed.name.c_str(), problem.c_str());
            return 1;
        }
        std::string whole(1, read_sizes[unit_index++ % sizeof read_sizes]);
        std::map<std::string, int> written;  // this unit's lines by target
        for (const std::string& line : conversation(options.unit)) {
            whole += line + "\r\n";
            const std::string target = target_of(line);
            if (target.empty() || !seen[target].insert(line).second)
                continue;
            const int number = ++written[target];
            std::filesystem::create_directories(folder / target);
            const std::string name = seed.name + (number > 1 ? "-" + std::to_string(number) : std::string());
            if (!write_seed("fuzz_seed_lines", folder / target / name, line))
                return 1;
        }
        std::filesystem::create_directories(folder / "line_dispatch");
        if (!write_seed("fuzz_seed_lines", folder / "line_dispatch" / seed.name, whole))
            return 1;
    }
    return 0;
}
