// What quorvex-cli's exit status tells the bench's scripts.
#pragma once

enum ExitStatus : int {
    exit_ok = 0,
    // The unit refused (its software, a block answered "~ERROR", a reply
    // that did not read) or holds another setup than the file after a write.
    exit_unit = 1,
    // A usage error, a file that cannot be read or written, or a setup
    // file that is malformed or cannot go into the unit on the line.
    exit_usage = 2,
    // No unit answered in time, or the port could not be opened or closed
    // on the way (an adapter pulled out).
    exit_no_unit = 3,
};

// A signal that ended the program (Ctrl-C: SIGINT) exits with 128 plus its
// number, as the shell reports a program a signal killed.
constexpr int exit_for_signal(int signal_number) { return 128 + signal_number; }
