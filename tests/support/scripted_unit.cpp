/*
 * Plays a scripted unit at the far end of a pseudo-terminal. Each serve() call loads the script
 * into the simulated unit, reads the commands that have arrived, and answers from literal lines or
 * from the simulated unit. Its replies pass through a queue that adds the script's delay and
 * checks the line rate. Memory travels both ways: from the script at the start of a pass, back
 * into it at the end, so a test's edits and the program's writes both last.
 */
#include "scripted_unit.h"

#include <algorithm>
#include <set>

#include "sim_session.h"

namespace {

// The script as the simulated unit takes it: its commands by name.
UnitBehaviour by_name(const UnitScript& script)
{
    UnitBehaviour unit = script;
    // Full commands and bare names in these sets end up in the same form, so lookups by
    // command_name match either.
    for (std::set<std::string>* commands : {&unit.error_to, &unit.silent_to}) {
        std::set<std::string> names;
        for (const std::string& command : *commands)
            names.insert(SimUnit::command_name(command));
        commands->swap(names);
    }
    return unit;
}

// The literal lines the script gives in place of the reply to `name`.
const std::vector<std::string>* literal_for(const UnitScript& script, const std::string& name)
{
    for (const auto& [command, lines] : script.literal_replies) {
        if (SimUnit::command_name(command) == name)
            return &lines;
    }
    // Null means no literal entry; an entry with no lines is still found, and silences the
    // command.
    return nullptr;
}

}  // namespace

UnitScript::UnitScript()
{
    identity.date = "01/01/01";
    holding({{"K_factor_L", 770}, {"K_factor_R", 760}});
    live_rate = 0;
    // "~WRITTEN" still comes after "~WRITING TO EE", in a read of its own,
    // without a test waiting 400 ms for every block.
    write_time = std::chrono::milliseconds(20);
}

UnitScript UnitScript::mavrodek()
{
    UnitScript script;
    script.identity.family = "MAVRODEK";
    script.identity.version = "93.10.80";
    return script;
}

UnitScript& UnitScript::holding(unit_setup::Values values)
{
    memory = unit_setup::holding(values, memory);
    return *this;
}

std::string UnitScript::write_command(const std::string& prefix, const std::set<std::string>& dashed) const
{
    return memory.write_command(prefix, identity.has_oat_calibration(), dashed);
}

// Bytes a unit sends when its rate and the port's differ: never a line end.
const std::string& ScriptedUnit::noise = SimSession::noise;

// The simulated unit is built from the stored script, since `behaves` has been moved from by then.
ScriptedUnit::ScriptedUnit(UnitScript behaves, Clock unit_clock)
    : script(std::move(behaves)), clock(std::move(unit_clock)), sim(by_name(script))
{
}

int ScriptedUnit::count(const std::string& command) const
{
    return static_cast<int>(std::count(received.begin(), received.end(), command));
}

std::string ScriptedUnit::reply_to(const std::string& command) const
{
    const UnitBehaviour unit = by_name(script);
    const std::string name = SimUnit::command_name(command);
    if (unit.silent_to.count(name) != 0)
        return std::string();
    if (const std::vector<std::string>* literal = literal_for(script, name))
        return literal->empty() ? std::string() : literal->front();
    // A unit of the same behaviour and memory, with nothing pending.
    SimUnit asked(unit);
    const SimClock::time_point at{};
    asked.receive(command, at);
    // Looking an hour ahead collects replies that the unit's own delays would hold back; only the
    // first is returned.
    const std::vector<std::string> replies = asked.take_due(at + std::chrono::hours(1));
    return replies.empty() ? std::string() : replies.front();
}

void ScriptedUnit::send_due(SimClock::time_point now)
{
    // With answer_after_ms at 50, a reply taken at 1000 ms goes out in the first pass at or after
    // 1050 ms.
    for (const std::string& reply : sim.take_due(now))
        held.push_back({now + std::chrono::milliseconds(script.answer_after_ms), reply});
    while (!held.empty() && held.front().due <= now) {
        // The rate is compared as the reply leaves, so a port switched after a good command still
        // gets noise.
        const bool at_rate = pty.line_rate() == script.rate;
        const std::string line = held.front().line;
        pty.send(at_rate ? line + "\r\n" : noise);
        spoiled += at_rate ? 0 : 1;
        held.pop_front();
        if (after_sending) {
            // The hook must see current memory, and reloading the behaviour from an outdated
            // script would undo the program's writes.
            script.memory = sim.memory();
            after_sending(line, script);
            sim.behaviour() = by_name(script);
        }
    }
}

void ScriptedUnit::serve()
{
    const SimClock::time_point now = clock();
    sim.behaviour() = by_name(script);
    // A command cut off between two reads stays in `unfinished` until its line end arrives.
    unfinished += pty.take_received();
    for (std::string command = next_command(&unfinished); !command.empty(); command = next_command(&unfinished)) {
        const int rate = pty.line_rate();
        received.push_back(command);
        rates.push_back(rate);
        // The command is logged with its rate but never reaches the simulated unit, and this noise
        // is not counted in `spoiled`.
        if (rate != script.rate) {
            pty.send(noise);
            continue;
        }
        const std::string name = SimUnit::command_name(command);
        if (script.quiet_writes && name.rfind("~EESET", 0) == 0 && sim.behaviour().silent_to.count(name) == 0) {
            // A quiet write is stored without any reply.
            sim.behaviour().memory.apply_write(command, script.identity.has_oat_calibration());
            continue;
        }
        const std::vector<std::string>* literal = literal_for(script, name);
        if (literal == nullptr || sim.behaviour().silent_to.count(name) != 0) {
            sim.receive(command, now);
            continue;
        }
        send_due(now);  // what the unit said before goes first
        for (const std::string& line : *literal) {
            pty.send(line + "\r\n");
            if (after_sending) {
                after_sending(line, script);
                sim.behaviour() = by_name(script);
            }
        }
    }
    send_due(now);
    script.memory = sim.memory();
    sim.take_remarks();
}
