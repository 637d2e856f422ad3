// quorvex-cli's command line: which port, at which rate, the traffic log,
// and the command with its file.
#pragma once

#include <string>
#include <vector>

enum class CliCommand { identify, read, write, watch };

struct CliOptions {
    // COM port '1' to '9' (opened as the window opens it), or 0 when
    // `device` names the device itself.
    char com_digit = 0;
    std::string device;
    int baud = -1;  // negative: search the unit's rate
    std::string log_path;  // empty: no traffic log
    CliCommand command = CliCommand::identify;
    std::string file;  // read's output (empty: standard output), write's input
    // watch's: how long to watch (negative: until stopped), and the CSV
    // file of the readings (empty: none).
    double watch_seconds = -1;
    std::string csv_path;
};

struct CliParse {
    enum What { run, help, version, mistake } what = mistake;
    CliOptions options;
    std::string mistake_text;  // what is wrong with the arguments
};

// The arguments after the program's name.
CliParse parse_cli(const std::vector<std::string>& args);

// The port as the operator gave it: "COM3" or the device's path.
std::string port_name(const CliOptions& options);

// --help's text.
extern const char* const cli_usage;
