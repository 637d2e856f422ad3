/*
 * Stands between the raw bytes of the line and the simulated unit. on_bytes collects bytes into
 * lines, gives each command to the unit and returns the answers that are due; on_time returns due
 * answers when no bytes have come. Both take the line's current speed, and when it differs from
 * the unit's own, noise goes out in place of answers.
 */
#include "sim_session.h"

const std::string SimSession::noise = "\x8f\x3a\xf0\x7e\x07\xfe\x80";

SimSession::SimSession(SimUnit& sim_unit, int own_rate, Log sink)
    : unit(sim_unit), rate(own_rate), log(std::move(sink))
{
}

void SimSession::log_remarks()
{
    for (const std::string& remark : unit.take_remarks())
        log('#', remark);
}

std::string SimSession::on_bytes(const std::string& bytes, int line_rate, SimClock::time_point now)
{
    if (line_rate != rate) {
        // At another speed the unit hears garbage, and the program hears
        // the unit's attempt to answer as garbage too.
        if (line_rate != last_mismatch_rate)
            log('#', "bytes at " + std::to_string(line_rate) + " baud, not " + std::to_string(rate) +
                         ": answering with noise");
        // Remembered so that a run of bytes at one wrong speed is logged once. Matching bytes
        // reset it, so the next mismatch is logged again.
        last_mismatch_rate = line_rate;
        unfinished.clear();
        return noise;
    }
    last_mismatch_rate = -1;
    unfinished += bytes;
    // "~VER\r\n~SE" passes on "~VER" and keeps "~SE" until the rest arrives.
    for (std::size_t end; (end = unfinished.find('\n')) != std::string::npos;) {
        std::string command = unfinished.substr(0, end);
        unfinished.erase(0, end + 1);
        if (!command.empty() && command.back() == '\r')
            command.pop_back();
        if (command.empty())
            continue;
        log('<', command);
        unit.receive(command, now);
        log_remarks();
    }
    return send_due(line_rate, now);
}

std::string SimSession::on_time(int line_rate, SimClock::time_point now)
{
    return send_due(line_rate, now);
}

std::string SimSession::send_due(int line_rate, SimClock::time_point now)
{
    std::string out;
    for (const std::string& line : unit.take_due(now)) {
        // Reached from on_time, as on_bytes has already returned on a mismatch. The line has left
        // the unit's queue, so the answer is lost and not sent later.
        if (line_rate != rate) {
            out += noise;
            continue;
        }
        log('>', line);
        out += line + "\r\n";
    }
    return out;
}
