/*
 * Plays the unit's end of the line from a script: each serve() call takes in what has arrived,
 * splits it into commands, logs them, and answers each with noise, silence or a canned reply.
 */
#include "scripted_unit.h"

#include <algorithm>

#include "unit_lines.h"

// Bytes a unit sends when its rate and the port's differ: never a line end.
const std::string ScriptedUnit::noise = "\x8f\x3a\xf0~\x07\xfe\x80";

std::string ScriptedUnit::setup_reply()
{
    return "~SETUP=02,04,00,00770,00760,0012,-003,00,01,00,00";
}

std::string ScriptedUnit::setup2_reply()
{
    return "~SETUP2=05,1,2,1,04,1,03,00,12";
}

std::string ScriptedUnit::setupD_reply()
{
    return "~SETUPD=03,00120,00455,01";  // low 12.0, full 45.5
}

std::string ScriptedUnit::version_reply() const
{
    return unit_lines::version_line(script.family, script.version);
}

int ScriptedUnit::count(const std::string& command) const
{
    return static_cast<int>(std::count(received.begin(), received.end(), command));
}

void ScriptedUnit::serve()
{
    // Appended, not assigned, so a command split across two calls can be joined.
    unfinished += pty.take_received();
    for (std::string command = next_command(&unfinished); !command.empty(); command = next_command(&unfinished)) {
        const int rate = pty.line_rate();
        // Logged before the rate and silence checks, so count() includes commands that got noise
        // or no answer; both lists grow together, pairing each command with its line rate.
        received.push_back(command);
        rates.push_back(rate);
        if (rate != script.rate) {
            pty.send(noise);
            continue;
        }
        if (script.silent_to.count(command) != 0)
            continue;
        std::string reply;
        // The loop ends on an empty command, so front() and back() are valid; "~?" matches as well
        // as a long run of tildes.
        if (command.front() == '~' && command.back() == '?')
            reply = "~ONLINE";
        else if (command == "~VER")
            reply = version_reply();
        else if (command == "~SETUP")
            reply = setup_reply();
        else if (command == "~SETUP2")
            reply = setup2_reply();
        else if (command == "~SETUPD" && script.family == "MAVRODEK")
            reply = setupD_reply();
        // Unknown commands, and ~SETUPD for another family, get no answer.
        if (!reply.empty())
            pty.send(reply + "\r\n");
    }
}
