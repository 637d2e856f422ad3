/*
 * Carries out one control order on the simulated unit: spoiling its next answer to a command, or
 * changing its stored setup. A refused order still returns true, so the caller does not try it as
 * a line fault.
 */
#include "unit_orders.h"

#include <cstdlib>
#include <sstream>

#include "sim_unit.h"

bool apply_unit_order(const std::string& order, SimUnit& unit, std::string* remark)
{
    std::istringstream words(order);
    std::string verb;
    words >> verb;
    if (verb == "garble") {
        std::string command;
        if (!(words >> command)) {
            *remark = "garble: which command?";
            return true;
        }
        unit.garble_next_answer(command);
        *remark = "the next answer to " + SimUnit::command_name(command) + " will be garbled";
        return true;
    }
    if (verb != "set")
        return false;
    // Checked whole before any value changes.
    UnitMemory memory = unit.behaviour().memory;
    std::string pair;
    int count = 0;
    while (words >> pair) {
        const std::size_t eq = pair.find('=');
        char* end = nullptr;
        const long value = eq == std::string::npos ? 0 : std::strtol(pair.c_str() + eq + 1, &end, 10);
        // A missing '=' is tested first, as end is then still null. "F=" is refused because no
        // digits were read, "F=12x" because end stops at the x.
        if (eq == std::string::npos || end == pair.c_str() + eq + 1 || *end != '\0' ||
            !memory.has_field(pair.substr(0, eq)) || !memory.set(pair.substr(0, eq), static_cast<int>(value))) {
            *remark = "set: refused " + pair;
            return true;
        }
        ++count;
    }
    // A refusal returns before this, dropping the copy along with the pairs already accepted.
    unit.behaviour().memory = memory;
    *remark = "now stores " + std::to_string(count) + " other value" + (count == 1 ? "" : "s");
    return true;
}
