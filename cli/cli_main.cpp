// quorvex-cli: a unit's identity and setup from a test bench's terminal or
// script, with no window and no display.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include <wx/init.h>

#include "cli_options.h"
#include "cli_run.h"
#include "program_arguments.h"
#include "exit_status.h"

int main(int argc, char** argv)
{
    // A traffic log or standard output whose reader has gone fails its
    // write; it must not end the program with the unit half written.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const CliParse parse = parse_cli(program_arguments(argc, argv));
    switch (parse.what) {
    case CliParse::help:
        std::fputs(cli_usage, stdout);
        return std::fflush(stdout) == 0 ? exit_ok : exit_usage;
    case CliParse::version:
        std::printf("quorvex-cli %s\n", QUORVEX_VERSION);
        return std::fflush(stdout) == 0 ? exit_ok : exit_usage;
    case CliParse::mistake:
        std::fprintf(stderr, "quorvex-cli: %s\nTry 'quorvex-cli --help'.\n", parse.mistake_text.c_str());
        return exit_usage;
    case CliParse::run: break;
    }
    wxInitializer wx_base;
    if (!wx_base.IsOk()) {
        std::fputs("quorvex-cli: cannot start wxBase\n", stderr);
        return exit_usage;
    }
    return run_cli(parse.options);
}
