/*
 * Turns the command line into a CliParse: a request for help or the version, a mistake with its
 * text, or a checked set of options to run. parse_cli walks the arguments once, collecting bare
 * words and handing each option's value to the reader that the value_options table names for it. A
 * reader stores the value in the shared CliOptions, or returns the text of what is wrong with it.
 * Checks that need the whole line, such as a port being given and the word count suiting the
 * command, wait until the walk is over, so options may stand before or after the command.
 */
#include "cli_options.h"

#include <cstdlib>

#include "platform_texts.h"

// The QUORVEX_ names are joined in by the preprocessor, so each has to be a string literal. The 40
// s and 30 s repeat the defaults of BenchLimits and have to be changed along with them.
const char* const cli_usage =
    "Usage: quorvex-cli --port PATH|COMn [--baud RATE] [--log FILE] COMMAND\n"
    "Identifies a VENTRIX or MAVRODEK unit on an RS-232 line, reads its setup\n"
    "into a setup file or writes a setup file into it, or watches its live\n"
    "readings, without a window.\n"
    "\n"
    "Commands:\n"
    "  identify      print the unit's family, software version and date\n"
    "  read [FILE]   the unit's setup as a setup file, to FILE or standard output\n"
    "                (without FILE, or with -)\n"
    "  write FILE    write the setup file FILE into the unit, read the setup back\n"
    "                and check that the unit holds the file's setup\n"
    "  watch [--for SECONDS] [--csv FILE]\n"
    "                start the unit's live data as the window's Diag does and print\n"
    "                its readings: on a terminal one screen, redrawn each frame; to\n"
    "                a pipe or file the CSV header, then one CSV line a frame. Ends\n"
    "                after SECONDS, or at Ctrl-C (status 130); --csv FILE then holds\n"
    "                every frame in the window's Save Readings format\n"
    "\n"
    "Options:\n"
    "  --port PATH|COMn  the " QUORVEX_DEVICE_PATH_HELP ", or COM port n (1-9):\n"
    "                    QUORVEX_COM<n> when set, else the device assigned in the\n"
    "                    window's settings, else " QUORVEX_FALLBACK_DEVICE "\n"
    "  --baud RATE       9600, 4800, 2400, 1200, or auto (the default): poll each\n"
    "                    rate in turn, round after round, until the unit answers\n"
    "  --log FILE        log every line sent and received, with times, to FILE\n"
    "  -h, --help        print this help\n"
    "  --version         print the program's version\n"
    "\n"
    "Time limits: 8 s for the unit to answer, at the rate given or, with auto, at\n"
    "any of the four (each is waited for as long as the poll and the answer take\n"
    "at that rate plus 0.2 s for the unit, a time that doubles each round: a unit\n"
    "answering within 0.2 s is found within 1.5 s); 40 s for its version and each\n"
    "setup block; 30 s for each block written to be reported saved.\n"
    "\n"
    "Exit status: 0 done; 1 the unit refused, or holds another setup than the\n"
    "file after a write; 2 usage error, or a file that cannot be read, written\n"
    "or go into this unit; 3 no unit answered, the port could not be opened or\n"
    "closed meanwhile, or no live data came in watch's time; 128+N ended by\n"
    "signal N (130 for Ctrl-C: watch's CSV is written whole first).\n"
    "\n"
    "See quorvex-cli(1) and the setup file format, quorvex-setup(5).\n";

namespace {

struct Command {
    const char* name;
    CliCommand command;
    bool takes_file;
    // Has meaning only with takes_file: read may go without its file, write may not.
    bool file_required;
};

const Command commands[] = {
    {"identify", CliCommand::identify, false, false},
    {"read", CliCommand::read, true, false},
    {"write", CliCommand::write, true, true},
    {"watch", CliCommand::watch, false, false},
};

// Starts from a fresh CliParse, so options read before the mistake are dropped.
CliParse mistake(const std::string& text)
{
    CliParse parse;
    parse.what = CliParse::mistake;
    parse.mistake_text = text;
    return parse;
}

// Empty, or what is wrong with the port.
std::string read_port(const std::string& value, CliOptions& options)
{
    // rfind from position 0 can match only at the start, which makes it a prefix test; whether the
    // device exists is not looked at here.
    if (!value.empty() && value.rfind(QUORVEX_DEVICE_PATH_START, 0) == 0) {
        options.device = value;
        return std::string();
    }
    // Exactly four characters, so COM0, COM10 and com1 are all refused.
    if (value.size() == 4 && value.compare(0, 3, "COM") == 0 && value[3] >= '1' && value[3] <= '9') {
        options.com_digit = value[3];
        return std::string();
    }
    return "--port takes a " QUORVEX_DEVICE_PATH " or COM1 to COM9, not '" + value + "'";
}

std::string read_baud(const std::string& value, CliOptions& options)
{
    for (const char* rate : {"9600", "4800", "2400", "1200"}) {
        if (value == rate) {
            // The value equals one of the listed rates here, so stoi cannot throw.
            options.baud = std::stoi(value);
            return std::string();
        }
    }
    if (value == "auto") {
        // Any negative rate makes BenchSession::identify search for the unit's rate.
        options.baud = -1;
        return std::string();
    }
    return "--baud takes 9600, 4800, 2400, 1200 or auto, not '" + value + "'";
}

std::string read_log(const std::string& value, CliOptions& options)
{
    if (value.empty())
        return "--log takes a file";
    options.log_path = value;
    return std::string();
}

std::string read_for(const std::string& value, CliOptions& options)
{
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    // The negated comparison also turns away NaN, which a plain "seconds <= 0" would let through.
    // The upper bound, 366 days or 31622400 s, stops infinity. Text left after the number, as in
    // "10s", is refused through *end.
    if (value.empty() || *end != '\0' || !(seconds > 0) || seconds > 366.0 * 24 * 3600)
        return "--for takes a number of seconds above 0, not '" + value + "'";
    options.watch_seconds = seconds;
    return std::string();
}

std::string read_csv(const std::string& value, CliOptions& options)
{
    // An empty path stands for "no --csv" in parse_cli's check that the option goes with watch.
    if (value.empty())
        return "--csv takes a file";
    options.csv_path = value;
    return std::string();
}

const struct ValueOption {
    const char* name;
    // Returns an empty string once the value is stored, else the whole message, to which main adds
    // the program's name.
    std::string (*read)(const std::string& value, CliOptions& options);
} value_options[] = {
    {"--port", read_port},
    {"--baud", read_baud},
    {"--log", read_log},
    {"--for", read_for},
    {"--csv", read_csv},
};

}  // namespace

std::string port_name(const CliOptions& options)
{
    // The digit is looked at first, 0 meaning that no COM port was given.
    return options.com_digit != 0 ? std::string("COM") + options.com_digit : options.device;
}

CliParse parse_cli(const std::vector<std::string>& args)
{
    CliParse parse;
    std::vector<std::string> words;  // the command and its file
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Ends the parse at once, so help needs neither a port nor a command; a mistake in an
        // earlier argument is still reported instead.
        if (arg == "-h" || arg == "--help") {
            parse.what = CliParse::help;
            return parse;
        }
        if (arg == "--version") {
            parse.what = CliParse::version;
            return parse;
        }
        // A lone "-" and an empty argument count as words, the first so that "read -" works.
        if (arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
            continue;
        }
        // "--baud 2400" or "--baud=2400".
        const std::size_t equals = arg.find('=');
        // Cut at the first "=" only: "--log=a=b" gives the name "--log" and the value "a=b".
        // Without one, find returns npos and substr keeps the whole argument.
        const std::string name = arg.substr(0, equals);
        const ValueOption* option = nullptr;
        for (const ValueOption& known : value_options) {
            if (name == known.name)
                option = &known;
        }
        if (option == nullptr)
            return mistake("unknown option " + name);
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like and steps over it: "--for -5" reaches
            // read_for as "-5" and is refused there.
            value = args[++i];
        } else {
            return mistake(name + " takes a value");
        }
        const std::string problem = option->read(value, parse.options);
        if (!problem.empty())
            return mistake(problem);
    }
    if (parse.options.com_digit == 0 && parse.options.device.empty())
        return mistake("--port is required");
    if (words.empty())
        return mistake("no command: identify, read, write or watch");
    const Command* command = nullptr;
    for (const Command& known : commands) {
        if (words[0] == known.name)
            command = &known;
    }
    if (command == nullptr)
        return mistake("unknown command " + words[0] + ": identify, read, write or watch");
    // Counts the command itself, so words[most] is the first word too many: for "read a b" it is
    // 2, and the message names "b".
    const std::size_t most = command->takes_file ? 2 : 1;
    if (words.size() > most)
        return mistake(std::string(command->name) + " takes " + (command->takes_file ? "one file" : "no argument") +
                       ", not '" + words[most] + "'");
    if (command->file_required && words.size() < 2)
        return mistake(std::string(command->name) + " takes a file");
    // Reachable because an empty argument counts as a word.
    if (words.size() == 2 && words[1].empty())
        return mistake(std::string(command->name) + " takes a file, not an empty name");
    // Both options are read before the command is known, so the pairing is checked here. read_for
    // stores only values above 0, which lets "> 0" mean that --for was given.
    if (command->command != CliCommand::watch && (parse.options.watch_seconds > 0 || !parse.options.csv_path.empty()))
        return mistake(std::string(parse.options.watch_seconds > 0 ? "--for" : "--csv") + " goes with watch only");
    parse.options.command = command->command;
    // read's "-" is standard output; a file of that name is "./-".
    if (words.size() == 2 && !(command->command == CliCommand::read && words[1] == "-"))
        parse.options.file = words[1];
    parse.what = CliParse::run;
    return parse;
}
