#include "sim_unit.h"

#include <algorithm>

SimUnit::SimUnit(UnitBehaviour behaviour) : unit(std::move(behaviour)) {}

std::string SimUnit::command_name(const std::string& command)
{
    if (command.size() >= 2 && command.back() == '?' &&
        command.find_first_not_of('~') == command.size() - 1)
        return "~?";
    return command.substr(0, command.find('='));
}

void SimUnit::reply(const std::string& line, SimClock::time_point at)
{
    // Replies leave in the order they were decided, whatever their delay.
    if (!pending.empty())
        at = std::max(at, pending.back().at);
    pending.push_back({at, line});
}

void SimUnit::receive(const std::string& command, SimClock::time_point now)
{
    const std::string name = command_name(command);
    if (unit.silent_to.count(name) != 0) {
        remarks.push_back("silent to " + name);
        return;
    }
    if (unit.error_to.count(name) != 0) {
        reply("~ERROR", now);
        return;
    }
    const bool mavrodek = unit.identity.is_mavrodek();
    if (name == "~?") {
        reply("~ONLINE", now);
    } else if (name == "~VER") {
        reply(unit.identity.version_reply(), now);
    } else if (name == "~SETUP") {
        reply(unit.memory.setup_reply(), now);
    } else if (name == "~SETUP2") {
        reply(unit.memory.setup2_reply(unit.identity.has_oat_calibration()), now);
    } else if (name == "~SETUPD" && mavrodek) {
        reply(unit.memory.setupD_reply(), now);
    } else if (name == "~EESET" || name == "~EESET2" || (name == "~EESETD" && mavrodek)) {
        handle_write(command, now);
    } else if (name == "~MASTER2") {
        if (!stream_on)
            next_stream = now;
        stream_on = true;
        remarks.push_back("live data on");
    } else if (name == "~FRQ") {
        reply("~700KHz 700.002 PASS", now + std::chrono::milliseconds(250));
    } else if (name == "~REBOOT") {
        stream_on = false;
        pending.clear();
        remarks.push_back("rebooting: live data off");
    } else {
        reply("~ERROR", now);
    }
}

void SimUnit::handle_write(const std::string& command, SimClock::time_point now)
{
    if (!unit.memory.apply_write(command, unit.identity.has_oat_calibration())) {
        remarks.push_back("refused " + command_name(command) + ": malformed");
        reply("~ERROR", now);
        return;
    }
    remarks.push_back("stored " + unit.memory.setup_reply(true) + " " +
                      unit.memory.setup2_reply(unit.identity.has_oat_calibration(), true) +
                      (unit.identity.is_mavrodek() ? " " + unit.memory.setupD_reply(true) : std::string()));
    reply("~WRITING TO EE", now);
    reply("~WRITTEN", now + unit.write_time);
}

std::vector<std::string> SimUnit::take_due(SimClock::time_point now)
{
    std::vector<std::string> due;
    while (!pending.empty() && pending.front().at <= now) {
        due.push_back(pending.front().line);
        pending.pop_front();
    }
    if (stream_on && unit.live_rate > 0) {
        const auto period = std::chrono::duration_cast<SimClock::duration>(
            std::chrono::duration<double>(1.0 / unit.live_rate));
        // A unit that cannot keep up does not queue sets: it skips them.
        if (next_stream <= now) {
            const double seconds = static_cast<double>(stream_step) / unit.live_rate;
            for (const std::string& line : unit.live.lines(stream_step++, seconds))
                due.push_back(line);
            next_stream += period;
            if (next_stream < now)
                next_stream = now + period;
        }
    }
    return due;
}

SimClock::time_point SimUnit::next_due() const
{
    SimClock::time_point next = SimClock::time_point::max();
    if (!pending.empty())
        next = pending.front().at;
    if (stream_on && unit.live_rate > 0)
        next = std::min(next, next_stream);
    return next;
}

std::vector<std::string> SimUnit::take_remarks()
{
    std::vector<std::string> taken;
    taken.swap(remarks);
    return taken;
}
