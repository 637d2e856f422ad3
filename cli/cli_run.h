// One run of quorvex-cli's command against the unit on the line: the files
// prepared, the serial link started, the session's steps, the output
// written, the link stopped. Messages go to standard error.
#pragma once

#include "cli_options.h"

// The exit status (exit_status.h). wxBase is initialised.
int run_cli(const CliOptions& options);
