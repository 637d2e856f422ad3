// What the program answers on its command line, run as shipped with no
// display at all: the COM ports' devices, help and version.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "child_process.h"
#include "scratch_config.h"
#include "text_lines.h"

namespace {

using namespace std::chrono_literals;

// Stands for an adapter that is configured but not plugged in, so its row must say "no" under
// PRESENT. The path holds no blanks, which keeps it one word when words_of splits the row.
const std::string gone_adapter = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_GONE-if00-port0";

// The words of a line, blanks apart.
std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    // Extraction skips any run of blanks, so the width the table pads its columns to doesn't
    // matter. A blank line gives an empty vector.
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class CommandLineTest : public testing::Test {
protected:
    // Changes the test process's own environment and doesn't put it back. A QUORVEX_COM3 left over
    // from the developer's shell, if inherited, would outrank the settings file and turn a
    // "settings" row into "environment".
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        for (char digit = '1'; digit <= '9'; ++digit)
            unsetenv((std::string("QUORVEX_COM") + digit).c_str());
    }

    void save_settings(const std::string& text)
    {
        // An output stream creates no folders, so the parent has to exist first. The temporary
        // stream closes at the end of its statement, so the text is on disk before a test starts
        // the program. Each call replaces the whole file.
        std::filesystem::create_directories(std::filesystem::path(config.settings_file()).parent_path());
        std::ofstream(config.settings_file()) << text;
    }

    // The program's exit status; what it printed, both streams, in *output.
    int run(const std::vector<std::string>& options, std::string* output,
            const std::map<std::string, std::string>& env = {})
    {
        std::vector<std::string> argv = {QUORVEX_PROGRAM};
        argv.insert(argv.end(), options.begin(), options.end());
        const std::string printed = config.path() + "/printed";
        ChildProcess program(argv, env, printed);
        // The output is read only after the exit, when nothing more can be added to it.
        const int status = program.wait_exit(20s);
        std::ifstream in(printed);
        std::ostringstream content;
        content << in.rdbuf();
        *output = content.str();
        return status;
    }

    ScratchConfig config;
};

TEST_F(CommandLineTest, ListPortsTellsWhatEachComPortOpensAndWhereThatCameFrom)
{
    // COM5 is named twice: the file says /dev/ttyUSB0, the environment /dev/null, and the row
    // below shows which one wins.
    save_settings("[Ports]\nCOM3=" + gone_adapter + "\nCOM4=/dev/null\nCOM5=/dev/ttyUSB0\n");
    std::string output;
    ASSERT_EQ(run({"--list-ports"}, &output, {{"QUORVEX_COM5", "/dev/null"}}), 0) << output;
    const std::vector<std::string> lines = lines_of(output);
    // The heading and nine COM ports make ten lines, the least that the indexing up to lines[9]
    // needs.
    ASSERT_GE(lines.size(), 10u) << output;
    EXPECT_EQ(words_of(lines[0]), (std::vector<std::string>{"PORT", "DEVICE", "FROM", "PRESENT", "DESCRIPTION"}));
    // With the heading at index 0, a row's index is its COM number. The COM1 and COM9 rows stop
    // after three words, because whether /dev/ttyS0 or /dev/ttyS8 is present depends on the
    // machine.
    struct Row {
        std::size_t line;
        std::vector<std::string> words;  // the first ones
    } const rows[] = {
        {1, {"COM1", "/dev/ttyS0", "default"}},
        {3, {"COM3", gone_adapter, "settings", "no"}},
        {4, {"COM4", "/dev/null", "settings", "yes"}},
        {5, {"COM5", "/dev/null", "environment", "yes"}},  // the environment comes first
        {9, {"COM9", "/dev/ttyS8", "default"}},
    };
    for (const Row& row : rows) {
        const std::vector<std::string> words = words_of(lines[row.line]);
        ASSERT_GE(words.size(), row.words.size()) << lines[row.line];
        EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(row.words.size())), row.words);
    }
    for (std::size_t line = 1; line <= 9; ++line)
        EXPECT_EQ(words_of(lines[line]).front(), "COM" + std::to_string(line));
    // Then the devices present that no COM port opens, whatever this
    // machine has: each marked "-" and present.
    for (std::size_t line = 10; line < lines.size(); ++line) {
        const std::vector<std::string> words = words_of(lines[line]);
        ASSERT_GE(words.size(), 4u) << lines[line];
        EXPECT_EQ(words[0], "-");
        EXPECT_EQ(words[3], "yes");
    }
}

TEST_F(CommandLineTest, ABadSettingsFileIsToldOnceAndTheListStillComes)
{
    // The bad line comes before the section, so finding COM2 in the list shows that reading went
    // on past it.
    save_settings("nonsense\n[Ports]\nCOM2=/dev/null\n");
    std::string output;
    ASSERT_EQ(run({"--list-ports"}, &output), 0) << output;
    const std::string told = "quorvex: " + config.settings_file() + ": line 1: not a KEY=VALUE line; ignored\n";
    const std::size_t at = output.find(told);
    EXPECT_NE(at, std::string::npos) << output;
    // If the message was not found at all, at + 1 wraps round to 0 and this search simply finds
    // nothing again.
    EXPECT_EQ(output.find(told, at + 1), std::string::npos);
    EXPECT_NE(output.find("COM2  /dev/null"), std::string::npos) << output;
}

TEST_F(CommandLineTest, HelpAndVersionNeedNoDisplayEither)
{
    std::string output;
    ASSERT_EQ(run({"--help"}, &output), 0) << output;
    EXPECT_EQ(output.rfind("Usage: quorvex [--log FILE]\n       quorvex --list-ports | --help | --version\n", 0), 0u)
        << output;
    EXPECT_NE(output.find("  --log FILE "), std::string::npos);
    EXPECT_NE(output.find("QUORVEX_COM<n>"), std::string::npos);
    // The help names the settings file actually in use, here the scratch one.
    EXPECT_NE(output.find(config.settings_file()), std::string::npos) << output;
    std::string short_help;
    ASSERT_EQ(run({"-h"}, &short_help), 0) << short_help;
    EXPECT_EQ(short_help, output);

    ASSERT_EQ(run({"--version"}, &output), 0) << output;
    EXPECT_EQ(output, "quorvex " QUORVEX_VERSION " (VENTRIX/MAVRODEK setup utility V 1.00)\n");

    EXPECT_EQ(run({"--list-ports", "COM3"}, &output), 2);
    EXPECT_EQ(output, "quorvex: --list-ports takes no other argument\n");
}

// A log that cannot be written ends the program before the toolkit starts:
// no display is needed to be told.
TEST_F(CommandLineTest, ALogThatCannotBeOpenedEndsTheProgramAtOnce)
{
    // Nothing creates the folder "missing", so the open fails on the path, while the second case
    // names a folder that does exist.
    const std::string missing = config.path() + "/missing/traffic.log";
    struct Case {
        std::vector<std::string> options;
        std::string told;
    } const cases[] = {
        {{"--log", missing}, "quorvex: cannot open " + missing + ": No such file or directory\n"},
        {{"--log=" + config.path()}, "quorvex: cannot open " + config.path() + ": Is a directory\n"},
        {{"--log"}, "quorvex: --log needs a file\n"},
        {{"--log", "a.log", "--log", "b.log"}, "quorvex: --log given twice\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        std::string output;
        EXPECT_EQ(run(c.options, &output), 2);
        // The whole output is compared, so one further line from the program on either stream
        // would fail the case.
        EXPECT_EQ(output, c.told);
    }
}

}  // namespace
