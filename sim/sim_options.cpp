/*
 * Turns the simulator's command line into SimOptions and composes its help text. parse_options
 * walks the arguments: options without a value are handled on the spot, the others are looked up
 * in value_options, whose reader checks the value and stores it through a shared Parsing. Errors
 * travel back as text, and an empty string means success. Whatever depends on several options
 * waits in Parsing for finish(), so --family, --version and --set may come in any order. On an
 * error, what earlier options stored stays in the caller's options.
 */
#include "sim_options.h"

#include <cstdlib>
#include <cerrno>

namespace {

// Plain text, tied to nothing: a default in parentheses, or an option added to value_options, has
// to be changed here by hand as well. The MAVRODEK version shown is the one finish() fills in.
const char* const usage_options =
    "Usage: quorvex-unitsim [options]\n"
    "A simulated unit behind a pseudo-terminal. Prints its device's path, then\n"
    "answers the program on it until stopped (Ctrl-C).\n"
    "\n"
    "  --family VENTRIX|MAVRODEK   unit family (VENTRIX)\n"
    "  --version NN.NN.NN          software version (VENTRIX 94.10.80, MAVRODEK 93.10.80)\n"
    "  --date TEXT                 software date, up to 8 characters (03/14/19)\n"
    "  --columns short|long        VENTRIX version reply column set (short)\n"
    "  --rate 9600|4800|2400|1200  the line speed it listens at (9600)\n"
    "  --set FIELD=VALUE           a stored setup value, e.g. --set eng_type=0\n"
    "  --unreported FIELD          reports the stored FIELD as dashes (no value)\n"
    "  --error-to COMMAND          answer \"~ERROR\" to COMMAND, e.g. ~EESET2\n"
    "  --silent-to COMMAND         never answer COMMAND, e.g. ~SETUP2\n"
    "  --fault READING=CODE        READING reports fault CODE (0-99), e.g. IAS=10\n"
    "  --faults                    shorthand for --fault IAS=10 --fault VSP=77\n"
    "  --intermittent READING=CODE/ON/PERIOD\n"
    "                              READING reports fault CODE for ON seconds of every\n"
    "                                PERIOD seconds of live data, e.g. IAS=10/3/20\n"
    "  --live-rate N               sets of live lines per second (2)\n"
    "  --write-ms N                time taken to write a setup block (400)\n"
    "  --answers-while-writing     answers other commands at once while it writes\n"
    "                                a block, from its memory as it was before\n"
    "  --not-stored COMMAND        answers COMMAND as written but never stores it\n"
    "  --reboot-ms N               time a reboot takes: deaf, then it says\n"
    "                                \"*** UNIT RESTART  BOOT OK ***\" (1000)\n"
    "  --log FILE                  log every line received and sent to FILE\n"
    "  --link PATH                 also make PATH a symbolic link to the device\n"
    "  --control FIFO              take line faults written to FIFO, one a line:\n"
    "                                unplug | plug | noise SECONDS | fill COUNT CHAR |\n"
    "                                send TEXT (with \\r \\n \\\\ and \\xNN) |\n"
    "                                set FIELD=VALUE... (another unit's memory,\n"
    "                                no hang-up) | garble COMMAND (its next\n"
    "                                answer has a digit changed)\n"
    "  --unplug-on COMMAND         the first time COMMAND arrives the unit acts on it,\n"
    "                                but its answers are lost and a second later the\n"
    "                                adapter is pulled out (plug it back: --control)\n"
    "\n";

// After the stored setup fields, which the memory names.
const char* const usage_rest =
    "(K-factors in tens of pulses per gallon, offsets in Hz, fuel levels in\n"
    "tenths of the fuel unit).\n"
    "Commands are named without \"=\" or the line end: ~? (any online poll), ~VER,\n"
    "~SETUP, ~SETUP2, ~SETUPD, ~EESET, ~EESET2, ~EESETD, ~MASTER2, ~FRQ, ~REBOOT.\n"
    "Readings: PALT IAS ADT DUTY DALT VSP TAS MACH OAT TAT LGPH RGPH LKF RKF HDG\n"
    "BALT BARO.\n";

// Words joined by blanks into lines of at most 79 characters.
std::string wrapped(const std::vector<std::string>& words)
{
    std::string text, line;
    for (const std::string& word : words) {
        // The 1 is the blank that joins the word: a line of 70 takes a word of 8, making 79, but
        // not one of 9. The test for an empty line lets a word longer than 79 stand alone, uncut,
        // without a blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still open when the words run out, so it is added here.
    return text + line + "\n";
}

}  // namespace

std::string sim_usage()
{
    // The heading is wrapped together with the names, so the fields follow it on the same line.
    // The names come from UnitMemory, so a new field shows up in the help by itself.
    std::vector<std::string> words = {"Stored", "setup", "fields:"};
    for (const std::string& name : UnitMemory::field_names())
        words.push_back(name);
    return usage_options + wrapped(words) + usage_rest;
}

namespace {

// Accepts text that is a decimal number from end to end and lies within low to high; out changes
// only on success. The bounds must fit an int, because the value is narrowed after the check.
bool to_int(const std::string& text, long low, long high, int& out)
{
    // Empty text leaves end on the terminator, just as a complete number does, and could pass as
    // 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an earlier failure would otherwise
    // count against this number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Looking at *end refuses "12x", where strtol stops at the x and still returns 12.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool split_pair(const std::string& text, std::string& name, std::string& value)
{
    // The first '=' divides, so a later one stays in the value: "A=B=C" gives "A" and "B=C". An
    // empty name is refused, but an empty value passes and is left to the caller, where to_int
    // refuses it.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    name = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

// What the arguments have given so far, beyond the options themselves.
struct Parsing {
    // A reference to the caller's object, so readers write straight into the final options.
    SimOptions& options;
    bool version_given = false;
    // --set values, stored once every option has been read.
    std::vector<std::pair<std::string, int>> setup_values;
};

// Reads one option's value into the parsing; an error text, or empty.
using ValueReader = std::string (*)(const std::string& value, Parsing& parsing);

// Takes the name only. The version that goes with the family is left to finish(), as --version may
// still follow.
std::string read_family(const std::string& value, Parsing& parsing)
{
    if (value != "VENTRIX" && value != "MAVRODEK")
        return "--family must be VENTRIX or MAVRODEK";
    parsing.options.unit.identity.family = value;
    return std::string();
}

std::string read_version(const std::string& value, Parsing& parsing)
{
    const std::string problem = check_version_text(value);
    if (!problem.empty())
        return "--version: " + problem;
    parsing.options.unit.identity.version = value;
    // Set even when the text equals a default, so that finish() never replaces a version that was
    // asked for.
    parsing.version_given = true;
    return std::string();
}

std::string read_date(const std::string& value, Parsing& parsing)
{
    if (value.size() > 8)
        return "--date takes at most 8 characters";
    parsing.options.unit.identity.date = value;
    return std::string();
}

std::string read_columns(const std::string& value, Parsing& parsing)
{
    if (value != "short" && value != "long")
        return "--columns must be short or long";
    parsing.options.unit.identity.long_columns = value == "long";
    return std::string();
}

std::string read_rate(const std::string& value, Parsing& parsing)
{
    if (value != "9600" && value != "4800" && value != "2400" && value != "1200")
        return "--rate must be 9600, 4800, 2400 or 1200";
    // The value is one of four known texts here, so atoi has nothing to fail on.
    parsing.options.rate = std::atoi(value.c_str());
    return std::string();
}

std::string read_setup_value(const std::string& value, Parsing& parsing)
{
    std::string name, text;
    int number = 0;
    // A fresh UnitMemory is made just to ask whether the name exists; the options' own memory is
    // not touched before finish().
    if (!split_pair(value, name, text) || !UnitMemory().has_field(name))
        return "--set: unknown field in " + value;
    // The same bounds for every field; whether the number suits this one is settled in finish().
    if (!to_int(text, -99999, 99999, number))
        return "--set: " + value + " is not a whole number";
    parsing.setup_values.emplace_back(name, number);
    return std::string();
}

std::string read_unreported(const std::string& value, Parsing& parsing)
{
    if (!UnitMemory().has_field(value))
        return "--unreported: unknown field " + value;
    // Done at once, and so before any --set value is stored, wherever the two stand on the command
    // line.
    parsing.options.unit.memory.report_without_value(value);
    return std::string();
}

std::string read_fault(const std::string& value, Parsing& parsing)
{
    std::string name, text;
    int number = 0;
    // The order matters: set_fault runs last, once the pair is split and the code is in range, and
    // itself refuses an unknown reading.
    if (!split_pair(value, name, text) || !to_int(text, 0, 99, number) ||
        !parsing.options.unit.live.set_fault(name, number))
        return "--fault: expected READING=CODE with a known reading and a code 0-99, got " + value;
    return std::string();
}

std::string read_intermittent(const std::string& value, Parsing& parsing)
{
    std::string name, text;
    int code = 0;
    const std::size_t first_slash = value.find('/');
    // Without a first slash this is npos too, so one test below covers both. In "IAS=10/3/20" the
    // slashes stand at 6 and 8, which gives "IAS=10", "3" and "20".
    const std::size_t second_slash = first_slash == std::string::npos ? first_slash : value.find('/', first_slash + 1);
    const std::string problem = "--intermittent: expected READING=CODE/ON/PERIOD with a known reading, a code 0-99 "
                                "and ON shorter than PERIOD (seconds), got " + value;
    if (second_slash == std::string::npos || !split_pair(value.substr(0, first_slash), name, text) ||
        !to_int(text, 0, 99, code))
        return problem;
    char* end = nullptr;
    const std::string on_text = value.substr(first_slash + 1, second_slash - first_slash - 1);
    const double on_s = std::strtod(on_text.c_str(), &end);
    // Fractions such as "0.5" are accepted. Empty text needs its own test, because end then points
    // at the terminator as if a number had been read.
    if (on_text.empty() || *end != '\0')
        return problem;
    const std::string period_text = value.substr(second_slash + 1);
    const double period_s = std::strtod(period_text.c_str(), &end);
    // A third slash stops strtod early and is refused here. The fault is recorded last, so a bad
    // part leaves none behind; set_intermittent_fault itself checks the reading and that ON is
    // above zero and below PERIOD.
    if (period_text.empty() || *end != '\0' || !parsing.options.unit.live.set_intermittent_fault(name, code, on_s, period_s))
        return problem;
    return std::string();
}

std::string read_live_rate(const std::string& value, Parsing& parsing)
{
    int number = 0;
    if (!to_int(value, 0, 100000, number))
        return "--live-rate must be a whole number from 0 to 100000";
    parsing.options.unit.live_rate = number;
    return std::string();
}

// The member to set is a template argument, so each instance is a plain function that fits
// ValueReader and can stand in the table.
template <std::chrono::milliseconds UnitBehaviour::*time>
std::string read_milliseconds(const std::string& value, Parsing& parsing)
{
    int number = 0;
    // The reader does not know which option it serves, so its text starts at "must be" and
    // parse_options puts the name in front. Both places have to keep those words.
    if (!to_int(value, 0, 60000, number))
        return "must be a whole number of milliseconds from 0 to 60000";
    parsing.options.unit.*time = std::chrono::milliseconds(number);
    return std::string();
}

// A value kept as it is given: a path, or a command by name.
template <std::string SimOptions::*text>
std::string keep_text(const std::string& value, Parsing& parsing)
{
    // Nothing is checked here, and when the option is given twice the later value stays.
    parsing.options.*text = value;
    return std::string();
}

// Commands gather in a set, so the option can be repeated to name several, and a duplicate changes
// nothing. A name is not compared with the commands the unit knows.
template <std::set<std::string> UnitBehaviour::*commands>
std::string add_command(const std::string& value, Parsing& parsing)
{
    (parsing.options.unit.*commands).insert(value);
    return std::string();
}

// The options that take a value, each with its reader.
const struct ValueOption {
    // Compared whole with the argument, dashes included: there are no short forms, and
    // "--rate=9600" does not match "--rate".
    const char* name;
    ValueReader read;
} value_options[] = {
    {"--family", read_family},
    {"--version", read_version},
    {"--date", read_date},
    {"--columns", read_columns},
    {"--rate", read_rate},
    {"--set", read_setup_value},
    {"--unreported", read_unreported},
    {"--error-to", add_command<&UnitBehaviour::error_to>},
    {"--silent-to", add_command<&UnitBehaviour::silent_to>},
    {"--fault", read_fault},
    {"--intermittent", read_intermittent},
    {"--live-rate", read_live_rate},
    {"--write-ms", read_milliseconds<&UnitBehaviour::write_time>},
    {"--reboot-ms", read_milliseconds<&UnitBehaviour::reboot_time>},
    {"--not-stored", add_command<&UnitBehaviour::not_stored>},
    {"--log", keep_text<&SimOptions::log_path>},
    {"--link", keep_text<&SimOptions::link_path>},
    {"--control", keep_text<&SimOptions::control_path>},
    {"--unplug-on", keep_text<&SimOptions::unplug_on>},
};

// Null when no row has this name, which parse_options reports as an unknown option.
const ValueOption* find_value_option(const std::string& name)
{
    for (const ValueOption& option : value_options) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// What waits for the last option: the family's own software when no
// version was given, and the stored values, each of which must fit its field.
std::string finish(Parsing& parsing)
{
    UnitBehaviour& unit = parsing.options.unit;
    // Has to wait for the last argument: decided any earlier, it could miss a --family or a
    // --version still to come.
    if (!parsing.version_given && unit.identity.is_mavrodek())
        unit.identity.version = "93.10.80";
    // Stored in the order given. The first value refused ends the run, and those before it stay
    // stored.
    for (const auto& [field, number] : parsing.setup_values) {
        if (!unit.memory.set(field, number))
            return "--set: " + std::to_string(number) + " does not fit " + field;
    }
    return std::string();
}

}  // namespace

std::string parse_options(const std::vector<std::string>& args, SimOptions& options)
{
    Parsing parsing{options, false, {}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Options without a value come before the lookup, which would take the next argument as
        // theirs.
        if (option == "--faults") {
            // The results need no check, as both readings exist and both codes are in range. A
            // later --fault for IAS or VSP replaces the code set here, and an earlier one is
            // replaced by it.
            options.unit.live.set_fault("IAS", 10);
            options.unit.live.set_fault("VSP", 77);
            continue;
        }
        if (option == "--answers-while-writing") {
            options.unit.answers_while_writing = true;
            continue;
        }
        // Not an error but a word the caller has to tell from one. Arguments after it are not
        // read, and finish() does not run.
        if (option == "--help" || option == "-h")
            return "help";
        // Comes before the lookup, so a last argument that starts with "--" is told it needs a
        // value whether or not the table has it.
        if (i + 1 >= args.size())
            return option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument " + option;
        // The next argument is the value whatever it looks like: "--log --faults" names a log file
        // "--faults" and sets no fault. The increment makes the loop skip it.
        const std::string& value = args[++i];
        const ValueOption* known = find_value_option(option);
        if (known == nullptr)
            return "unknown option " + option;
        const std::string problem = known->read(value, parsing);
        // Turns the text of read_milliseconds into "--write-ms must be a whole number..." or the
        // same for --reboot-ms. The other readers name their option themselves, so their texts
        // pass unchanged.
        if (problem.rfind("must be", 0) == 0)
            return option + " " + problem;
        if (!problem.empty())
            return problem;
    }
    return finish(parsing);
}
