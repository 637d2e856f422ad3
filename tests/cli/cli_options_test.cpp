// quorvex-cli's arguments: what each good line asks for, and what is wrong
// with each bad one.
#include <gtest/gtest.h>

#include "cli_options.h"

namespace {

using Args = std::vector<std::string>;

// Each case compares every field it lists, so an option that leaks into another field fails here
// too. The watch, help and version lines come after the table because they check other members of
// the parse result.
TEST(CliOptions, GoodLinesGiveThePortRateLogCommandAndFile)
{
    // A COM port fills com_digit with its character and leaves device empty; a device path fills
    // device and leaves com_digit at 0. A baud of -1 stands both for no --baud and for
    // --baud=auto. An empty file means that none was named: a plain read and "read -" both give
    // it, while "./-" is kept as a file name.
    struct Case {
        Args args;
        char com_digit;
        std::string device;
        int baud;
        std::string log;
        CliCommand command;
        std::string file;
    } const cases[] = {
        {{"--port", "COM3", "identify"}, '3', "", -1, "", CliCommand::identify, ""},
        {{"--port", "/dev/ttyUSB0", "--baud", "2400", "read"}, 0, "/dev/ttyUSB0", 2400, "", CliCommand::read, ""},
        {{"--port=COM9", "--baud=auto", "read", "unit.setup"}, '9', "", -1, "", CliCommand::read, "unit.setup"},
        {{"write", "a.setup", "--log", "t.log", "--port", "COM1", "--baud", "1200"},
         '1', "", 1200, "t.log", CliCommand::write, "a.setup"},
        // "-" is standard output, as for most tools, not a file named "-".
        {{"--port", "COM2", "read", "-"}, '2', "", -1, "", CliCommand::read, ""},
        {{"--port", "COM2", "read", "./-"}, '2', "", -1, "", CliCommand::read, "./-"},
    };
    for (const Case& c : cases) {
        const CliParse parse = parse_cli(c.args);
        // A line that fails to parse ends the test here, with the parser's own message, since its
        // options would mean nothing.
        ASSERT_EQ(parse.what, CliParse::run) << parse.mistake_text;
        EXPECT_EQ(parse.options.com_digit, c.com_digit);
        EXPECT_EQ(parse.options.device, c.device);
        EXPECT_EQ(parse.options.baud, c.baud);
        EXPECT_EQ(parse.options.log_path, c.log);
        EXPECT_EQ(parse.options.command, c.command);
        EXPECT_EQ(parse.options.file, c.file);
    }
    const CliParse watch = parse_cli({"--port", "COM4", "watch", "--for", "2.5", "--csv", "run.csv"});
    ASSERT_EQ(watch.what, CliParse::run) << watch.mistake_text;
    EXPECT_EQ(watch.options.command, CliCommand::watch);
    // 2.5 has an exact binary form, so comparing for equality is sound; a value such as 0.1 would
    // need more care.
    EXPECT_EQ(watch.options.watch_seconds, 2.5);
    EXPECT_EQ(watch.options.csv_path, "run.csv");
    const CliParse endless = parse_cli({"--port", "COM4", "watch"});
    // Without --for the seconds are negative, which no given value can be, as --for takes only
    // numbers above 0.
    EXPECT_LT(endless.options.watch_seconds, 0);
    EXPECT_EQ(endless.options.csv_path, "");
    // Help wins over a line that would otherwise run, and below it needs neither a port nor a
    // command.
    EXPECT_EQ(parse_cli({"--port", "COM1", "identify", "--help"}).what, CliParse::help);
    EXPECT_EQ(parse_cli({"-h"}).what, CliParse::help);
    EXPECT_EQ(parse_cli({"--version"}).what, CliParse::version);
}

// The whole message is compared, so a change of wording in the parser must be made here too.
TEST(CliOptions, BadLinesSayWhatIsWrong)
{
    // An empty line lacks both port and command, and the port is the one told. In "--for 5
    // identify" the option comes before the command, so whether it fits can be judged only once
    // the command is known.
    struct Case {
        Args args;
        std::string told;
    } const cases[] = {
        {{}, "--port is required"},
        {{"identify"}, "--port is required"},
        {{"--port", "COM3"}, "no command: identify, read, write or watch"},
        {{"--port", "COM0", "identify"}, "--port takes a device path from the root or COM1 to COM9, not 'COM0'"},
        {{"--port", "ttyS0", "identify"}, "--port takes a device path from the root or COM1 to COM9, not 'ttyS0'"},
        {{"--port", "COM3", "--baud", "300", "identify"}, "--baud takes 9600, 4800, 2400, 1200 or auto, not '300'"},
        {{"--port", "COM3", "--baud"}, "--baud takes a value"},
        {{"--port", "COM3", "--log=", "identify"}, "--log takes a file"},
        {{"--port", "COM3", "--speed", "9600", "identify"}, "unknown option --speed"},
        {{"--port", "COM3", "erase"}, "unknown command erase: identify, read, write or watch"},
        {{"--port", "COM3", "write"}, "write takes a file"},
        {{"--port", "COM3", "identify", "now"}, "identify takes no argument, not 'now'"},
        {{"--port", "COM3", "read", "a", "b"}, "read takes one file, not 'b'"},
        {{"--port", "COM3", "read", ""}, "read takes a file, not an empty name"},
        {{"--port", "COM3", "write", ""}, "write takes a file, not an empty name"},
        {{"--port", "COM3", "watch", "--for", "0"}, "--for takes a number of seconds above 0, not '0'"},
        {{"--port", "COM3", "watch", "--for", "ten"}, "--for takes a number of seconds above 0, not 'ten'"},
        {{"--port", "COM3", "watch", "--csv="}, "--csv takes a file"},
        {{"--port", "COM3", "watch", "now"}, "watch takes no argument, not 'now'"},
        {{"--port", "COM3", "--for", "5", "identify"}, "--for goes with watch only"},
        {{"--port", "COM3", "read", "--csv", "r.csv"}, "--csv goes with watch only"},
    };
    for (const Case& c : cases) {
        const CliParse parse = parse_cli(c.args);
        // Unlike the good lines, a failure here lets the remaining cases run; the expected text
        // tells which one failed.
        EXPECT_EQ(parse.what, CliParse::mistake) << c.told;
        EXPECT_EQ(parse.mistake_text, c.told);
    }
}

}  // namespace
