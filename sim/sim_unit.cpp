/*
 * Turns each command into lines with a time to leave, and hands them out as the caller's clock
 * reaches them. receive() decides the answers and queues them in time order; take_due() releases
 * what has fallen due. A write in progress can sit beside that queue in write_done, and live data
 * keeps its own schedule, so take_due() merges three sources and next_due() gives the earliest of
 * them.
 */
#include "sim_unit.h"

#include <algorithm>

const char* const restart_line = "*** UNIT RESTART  BOOT OK ***";

namespace {

// The line with its first digit after the reply's name changed: what one
// flipped bit of noise makes of a field.
std::string garbled(std::string line)
{
    // Starting at the '=' or ',' spares digits in the name: "~SETUP2=05,1" becomes "~SETUP2=15,1".
    // A line with neither is searched from its beginning.
    const std::size_t start = line.find_first_of("=,");
    for (std::size_t i = start == std::string::npos ? 0 : start; i < line.size(); ++i) {
        if (line[i] >= '0' && line[i] <= '9') {
            // 9 steps down because one more would no longer be a digit.
            line[i] = line[i] == '9' ? '8' : static_cast<char>(line[i] + 1);
            break;
        }
    }
    return line;
}

}  // namespace

SimUnit::SimUnit(UnitBehaviour behaviour) : unit(std::move(behaviour)) {}

std::string SimUnit::command_name(const std::string& command)
{
    // True when the first character that is not '~' is the final '?', so "~~~~?" matches and
    // "~VER?" does not.
    if (command.size() >= 2 && command.back() == '?' &&
        command.find_first_not_of('~') == command.size() - 1)
        return "~?";
    return command.substr(0, command.find('='));
}

void SimUnit::reply(const std::string& line, SimClock::time_point at, const std::string& store)
{
    // Replies leave in the order they were decided, whatever their delay.
    if (!pending.empty())
        at = std::max(at, pending.back().at);
    // The queue stays sorted by time, which lets take_due() and next_due() look at its front
    // alone. With "~FRQ" asked at 0 ms and "~VER" at 100 ms, both answers leave at 250 ms.
    pending.push_back({at, line, store});
}

void SimUnit::answer(const std::string& name, std::string line, SimClock::time_point at)
{
    // Erasing uses the mark up. Lines sent straight through reply(), such as "~ERROR" or
    // "~ONLINE", leave it waiting.
    if (to_garble.erase(name) != 0) {
        line = garbled(line);
        remarks.push_back("answer to " + name + " garbled");
    }
    reply(line, at);
}

void SimUnit::receive(const std::string& command, SimClock::time_point now)
{
    const std::string name = command_name(command);
    if (now < deaf_until) {
        remarks.push_back("restarting: " + name + " not heard");
        return;
    }
    // Silence is tested before errors, so a name in both sets gets no answer.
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
        answer(name, unit.identity.version_reply(), now);
    } else if (name == "~SETUP") {
        // The text is composed now, so a queued answer shows the memory as it was when the command
        // came.
        answer(name, unit.memory.setup_reply(), now);
    } else if (name == "~SETUP2") {
        answer(name, unit.memory.setup2_reply(unit.identity.has_oat_calibration()), now);
    } else if (name == "~SETUPD" && mavrodek) {
        answer(name, unit.memory.setupD_reply(), now);
    } else if (name == "~EESET" || name == "~EESET2" || (name == "~EESETD" && mavrodek)) {
        handle_write(command, now);
    } else if (name == "~MASTER2") {
        // A repeated "~MASTER2" keeps the running schedule.
        if (!stream_on)
            next_stream = now;
        stream_on = true;
        remarks.push_back("live data on");
    } else if (name == "~FRQ") {
        reply("~700KHz 700.002 PASS", now + std::chrono::milliseconds(250));
    } else if (name == "~REBOOT") {
        // A write under way is lost with everything else the unit meant to say.
        stream_on = false;
        pending.clear();
        writing = false;
        deaf_until = now + unit.reboot_time;
        pending.push_back({deaf_until, restart_line, std::string()});
        remarks.push_back("rebooting: live data off");
    } else {
        reply("~ERROR", now);
    }
}

void SimUnit::handle_write(const std::string& command, SimClock::time_point now)
{
    const std::string name = command_name(command);
    // Trying the write on a copy finds a malformed command at once, while the real memory stays
    // untouched.
    UnitMemory checked = unit.memory;
    if (!checked.apply_write(command, unit.identity.has_oat_calibration())) {
        remarks.push_back("refused " + name + ": malformed");
        reply("~ERROR", now);
        return;
    }
    const std::string store = unit.not_stored.count(name) != 0 ? std::string() : command;
    if (store.empty())
        remarks.push_back(name + " answered as written, not stored");
    reply("~WRITING TO EE", now);
    if (unit.answers_while_writing) {
        // Stored when the write is done; meanwhile the unit answers from its
        // memory as it was. One write at a time: a second replaces the first.
        writing = true;
        // Kept out of the queue, since reply() would hold later answers back until "~WRITTEN" has
        // gone.
        write_done = {now + unit.write_time, "~WRITTEN", store};
        return;
    }
    // Every answer decided from now on leaves after the write: the memory
    // may hold the block already.
    if (!store.empty())
        release({now, std::string(), store}, nullptr);
    reply("~WRITTEN", now + unit.write_time);
}

// A null `due` stores the block without sending a line.
void SimUnit::release(const Pending& line, std::vector<std::string>* due)
{
    if (!line.store.empty()) {
        unit.memory.apply_write(line.store, unit.identity.has_oat_calibration());
        remarks.push_back("stored " + unit.memory.setup_reply(true) + " " +
                          unit.memory.setup2_reply(unit.identity.has_oat_calibration(), true) +
                          (unit.identity.is_mavrodek() ? " " + unit.memory.setupD_reply(true) : std::string()));
    }
    if (due != nullptr)
        due->push_back(line.line);
}

std::vector<std::string> SimUnit::take_due(SimClock::time_point now)
{
    std::vector<std::string> due;
    while (!pending.empty() && pending.front().at <= now) {
        // On a tie the write goes first.
        if (writing && write_done.at <= pending.front().at) {
            writing = false;
            release(write_done, &due);
        }
        release(pending.front(), &due);
        pending.pop_front();
    }
    if (writing && write_done.at <= now) {
        writing = false;
        release(write_done, &due);
    }
    if (stream_on && unit.live_rate > 0) {
        const auto period = std::chrono::duration_cast<SimClock::duration>(
            std::chrono::duration<double>(1.0 / unit.live_rate));
        // A unit that cannot keep up does not queue sets: it skips them.
        if (next_stream <= now) {
            // Skipped sets do not advance the step, so this time counts sets sent: step 3 at 2 per
            // second is 1.5 s.
            const double seconds = static_cast<double>(stream_step) / unit.live_rate;
            for (const std::string& line : unit.live.lines(stream_step++, seconds))
                due.push_back(line);
            // At 500 ms per set, a set due at 0 and taken at 300 leaves the next at 500; taken at
            // 1200, the next is at 1700.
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
    if (writing)
        next = std::min(next, write_done.at);
    // The same condition as in take_due(), so no time is announced for a set that would not come.
    if (stream_on && unit.live_rate > 0)
        next = std::min(next, next_stream);
    return next;
}

std::vector<std::string> SimUnit::take_remarks()
{
    std::vector<std::string> taken;
    // The swap empties the list, so each remark is handed out once.
    taken.swap(remarks);
    return taken;
}
