#include "scripted_unit.h"

#include <algorithm>

#include "unit_lines.h"

// Bytes a unit sends when its rate and the port's differ: never a line end.
const std::string ScriptedUnit::noise = "\x8f\x3a\xf0~\x07\xfe\x80";

std::string ScriptedUnit::version_reply() const
{
    if (!script.version_line.empty())
        return script.version_line;
    return unit_lines::version_line(script.family, script.version);
}

int ScriptedUnit::count(const std::string& command) const
{
    return static_cast<int>(std::count(received.begin(), received.end(), command));
}

void ScriptedUnit::serve()
{
    unfinished += pty.take_received();
    for (std::string command = next_command(&unfinished); !command.empty(); command = next_command(&unfinished)) {
        const int rate = pty.line_rate();
        received.push_back(command);
        rates.push_back(rate);
        if (rate != script.rate) {
            pty.send(noise);
            continue;
        }
        if (script.silent_to.count(command) != 0)
            continue;
        std::vector<std::string> replies;
        if (command.front() == '~' && command.back() == '?')
            replies = {"~ONLINE"};
        else if (command == "~VER")
            replies = {version_reply()};
        else if (command == "~SETUP")
            replies = {script.setup};
        else if (command == "~SETUP2")
            replies = {script.setup2};
        else if (command == "~SETUPD" && script.family == "MAVRODEK")
            replies = {script.setupD};
        else if (command.rfind("~EESET", 0) == 0)
            replies = script.write_answer;
        else if (command == "~FRQ")
            replies = {script.frequency_answer};
        if (script.answer_after_ms == 0) {
            for (const std::string& reply : replies)
                pty.send(reply + "\r\n");
            continue;
        }
        for (const std::string& reply : replies)
            pending.push_back({clock() + script.answer_after_ms, reply});
    }
    while (!pending.empty() && pending.front().due_ms <= clock()) {
        if (pty.line_rate() == script.rate) {
            pty.send(pending.front().line + "\r\n");
        } else {
            pty.send(noise);
            ++spoiled;
        }
        pending.pop_front();
    }
}
