// A unit behind a pseudo-terminal, answering the program's commands as a
// real one would: only at its own line rate (at any other rate it sends
// noise without a line end, as a real line would deliver), with its version
// line and its stored setup, and silent to the commands a case chooses.
#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pty_unit.h"

struct UnitScript {
    std::string family = "VENTRIX";
    std::string version = "94.10.80";  // software with the OAT calibration codes
    // Its whole version line, when not the one family and version make.
    std::string version_line;
    int rate = 9600;
    std::set<std::string> silent_to;  // commands without "\r\n"
    // Its stored setup, as its replies carry it.
    std::string setup = "~SETUP=02,04,00,00770,00760,0012,-003,00,01,00,00";
    std::string setup2 = "~SETUP2=05,1,2,1,04,1,03,00,12";
    std::string setupD = "~SETUPD=03,00120,00455,01";  // low 12.0, full 45.5
    // What it answers to a setup write ("~EESET=", "~EESET2=", "~EESETD=").
    std::vector<std::string> write_answer = {"~WRITING TO EE", "~WRITTEN"};
    // Its answer to the frequency test.
    std::string frequency_answer = "~700KHz 700.012 OK";
    // How long after a command its answers go out, on the clock the unit is
    // given (use_clock). An answer that goes out while the line runs at
    // another rate than the unit's arrives as noise, as on a real line.
    long long answer_after_ms = 0;
};

class ScriptedUnit {
public:
    explicit ScriptedUnit(UnitScript behaves = UnitScript()) : script(std::move(behaves)) {}

    PtyUnit& line() { return pty; }
    UnitScript& behaviour() { return script; }

    // Answers every complete command the program wrote since the last call,
    // and sends the answers that have fallen due.
    void serve();
    // The clock answer_after_ms counts on, in milliseconds.
    void use_clock(std::function<long long()> now_ms) { clock = std::move(now_ms); }

    // Every command received, without "\r\n", and the line rate it came at.
    const std::vector<std::string>& commands() const { return received; }
    const std::vector<int>& command_rates() const { return rates; }
    int count(const std::string& command) const;
    // Answers that went out while the line ran at another rate.
    int answers_spoiled() const { return spoiled; }

    static const std::string noise;
    std::string version_reply() const;

private:
    PtyUnit pty;
    UnitScript script;
    std::string unfinished;
    std::vector<std::string> received;
    std::vector<int> rates;
    std::function<long long()> clock;
    struct Answer {
        long long due_ms;
        std::string line;
    };
    std::deque<Answer> pending;
    int spoiled = 0;
};
