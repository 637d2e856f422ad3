// The simulated unit's command line.
#pragma once

#include <string>
#include <vector>

#include "sim_unit.h"

struct SimOptions {
    UnitBehaviour unit;
    int rate = 9600;        // the only line speed it understands
    std::string log_path;   // every line received and sent; none when empty
    std::string link_path;  // a symbolic link to its device; none when empty
    std::string control_path;  // a FIFO taking line faults (see line_control.h)
    std::string unplug_on;     // a command on which the adapter is pulled
};

// Reads the arguments (without the program name) into `options`. Returns
// an error text for the operator, or empty.
std::string parse_options(const std::vector<std::string>& args, SimOptions& options);

// What --help prints: every option and stored field.
std::string sim_usage();
