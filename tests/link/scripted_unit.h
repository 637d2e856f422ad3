// A unit behind a pseudo-terminal, answering the program's commands as a
// real one would: only at its own line rate (at any other rate it sends
// noise without a line end, as a real line would deliver), with its version
// line and its stored setup, and silent to the commands a case chooses.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "pty_unit.h"

struct UnitScript {
    std::string family = "VENTRIX";
    std::string version = "94.10.80";  // software with the OAT calibration codes
    int rate = 9600;
    std::set<std::string> silent_to;  // commands without "\r\n"
};

class ScriptedUnit {
public:
    explicit ScriptedUnit(UnitScript behaves = UnitScript()) : script(std::move(behaves)) {}

    PtyUnit& line() { return pty; }
    UnitScript& behaviour() { return script; }

    // Answers every complete command the program wrote since the last call.
    void serve();

    // Every command received, without "\r\n", and the line rate it came at.
    const std::vector<std::string>& commands() const { return received; }
    const std::vector<int>& command_rates() const { return rates; }
    int count(const std::string& command) const;

    static const std::string noise;
    static std::string setup_reply();
    static std::string setup2_reply();
    static std::string setupD_reply();
    std::string version_reply() const;

private:
    PtyUnit pty;
    UnitScript script;
    std::string unfinished;
    std::vector<std::string> received;
    std::vector<int> rates;
};
