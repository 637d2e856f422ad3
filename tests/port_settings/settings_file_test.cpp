// The settings file on disk: where it is, the order of the environment, the
// file and the default, what a bad file does, and how it is replaced.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "com_routes.h"
#include "file_text.h"
#include "scratch_config.h"
#include "settings_file.h"

namespace {

namespace fs = std::filesystem;

// Checks how the settings file is found, read, saved and weighed against the environment, using
// real files in a scratch folder. A test puts text in place with a helper that makes the parent
// folders and writes the bytes unchanged, or saves assignments through the program's own function;
// loading then gives the assignments back, and the route functions settle what each port opens.
// Environment variables, standard error and the file size limit belong to the whole process, so a
// test that changes one has to put it back for the tests after it.
void write_file(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The order is whatever the file system gives, so compare the result only with a list of one name,
// as the tests here do. Hidden names are included, so a temporary file left behind by a save would
// show. Throws if the folder does not exist.
std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A scratch settings folder of the test's own, no COM port set by the
// environment.
class SettingsFileTest : public testing::Test {
protected:
    // A QUORVEX_COM variable in the shell that starts the tests would win over the settings file.
    // TearDown runs this again to clear what a test has set.
    void SetUp() override
    {
        for (char digit = '1'; digit <= '9'; ++digit)
            unsetenv((std::string("QUORVEX_COM") + digit).c_str());
    }
    void TearDown() override { SetUp(); }

    // Each test gets a fixture of its own, and so a fresh settings folder with no file in it.
    ScratchConfig config;
};

TEST_F(SettingsFileTest, LivesUnderXdgConfigHomeElseUnderHomesConfig)
{
    // Copied into a string before HOME is changed, because setenv may make the pointer from getenv
    // invalid.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", "/home/technician", 1);
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string path;
    } const cases[] = {
        {"/srv/config", "/srv/config/quorvex/quorvex.conf"},
        {nullptr, "/home/technician/.config/quorvex/quorvex.conf"},
        {"", "/home/technician/.config/quorvex/quorvex.conf"},
        {"relative/config", "/home/technician/.config/quorvex/quorvex.conf"},  // invalid, ignored
    };
    for (const Case& c : cases) {
        if (c.xdg != nullptr)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(settings_file_path(), c.path) << (c.xdg != nullptr ? c.xdg : "unset");
    }
    // The last case leaves XDG_CONFIG_HOME at a relative path. It goes back to the scratch folder,
    // and HOME to the value copied above.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(SettingsFileTest, EachComPortOpensTheEnvironmentThenTheSettingsThenTheDefault)
{
    // COM1 and COM2 are given both here and in the environment below. COM1 shows that the
    // environment wins, COM2 that an empty variable lets the file's path through.
    write_file(config.settings_file(),
               "[Ports]\nCOM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0\nCOM2=/dev/ttyUSB1\n"
               "COM3=/dev/ttyUSB2\n");
    setenv("QUORVEX_COM1", "/tmp/unit", 1);
    setenv("QUORVEX_COM2", "", 1);  // empty counts as unset
    setenv("QUORVEX_COM4", "/dev/ttyACM0", 1);
    struct Case {
        char digit;
        std::string device;
        RouteSource source;
    } const cases[] = {
        {'1', "/tmp/unit", RouteSource::environment},
        {'2', "/dev/ttyUSB1", RouteSource::settings},
        {'3', "/dev/ttyUSB2", RouteSource::settings},
        {'4', "/dev/ttyACM0", RouteSource::environment},
        {'5', "/dev/ttyS4", RouteSource::fallback},
        {'9', "/dev/ttyS8", RouteSource::fallback},
    };
    // The two ways to ask must agree: com_routes works from assignments already loaded, while
    // com_device_path is given only the digit and finds the settings itself.
    const std::array<ComRoute, 9> routes = com_routes(load_port_assignments());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        EXPECT_EQ(com_device_path(c.digit), c.device);
        // '1' is index 0 and '9' is index 8. The default devices count from zero in the same way,
        // so COM5 falls back to /dev/ttyS4.
        const ComRoute& route = routes[static_cast<std::size_t>(c.digit - '1')];
        EXPECT_EQ(route.device, c.device);
        EXPECT_EQ(route.source, c.source);
    }
    // The name shown to the technician differs from the enumerator, as default is a reserved word
    // in C++.
    EXPECT_STREQ(route_source_name(RouteSource::fallback), "default");
}

TEST_F(SettingsFileTest, ASavedByIdPathIsKeptAsSavedNotAsTheDeviceItLeadsTo)
{
    // The adapter need not be plugged in: the path is saved and read back as text, and nothing
    // here opens it.
    const std::string adapter = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    PortAssignments assignments;
    assignments.device[2] = adapter;
    std::string error;
    ASSERT_TRUE(save_port_assignments(assignments, &error)) << error;
    EXPECT_EQ(load_port_assignments().device, assignments.device);
    EXPECT_EQ(com_device_path('3'), adapter);
}

TEST_F(SettingsFileTest, ABadFileIsToldOnceOnStandardErrorAndItsGoodLinesStillCount)
{
    write_file(config.settings_file(), "[Ports]\nCOM1=/dev/ttyUSB0\nCOM12=/dev/ttyUSB1\nnonsense\n");
    // The capture spans two loads and a path lookup, so the exact comparison below fails if a
    // later call tells the same problems again.
    testing::internal::CaptureStderr();
    const PortAssignments first = load_port_assignments();
    const PortAssignments again = load_port_assignments();
    com_device_path('1');
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.device[0], "/dev/ttyUSB0");
    EXPECT_EQ(again.device, first.device);
    const std::string prefix = "quorvex: " + config.settings_file() + ": ";
    EXPECT_EQ(told, prefix + "line 3: unknown key COM12 (the keys are COM1 to COM9); ignored\n" + prefix +
                        "line 4: not a KEY=VALUE line; ignored\n");
}

// Every line told is a line that does not count, the earlier lines of a
// COM port given again among them; the line that counts is not told.
TEST_F(SettingsFileTest, APortGivenAgainIsToldOnTheLinesThatDoNotCount)
{
    write_file(config.settings_file(), "[Ports]\nCOM3=/dev/ttyUSB0\nCOM3=/dev/ttyUSB1\n");
    testing::internal::CaptureStderr();
    const PortAssignments assignments = load_port_assignments();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(assignments.device[2], "/dev/ttyUSB1");
    EXPECT_EQ(told, "quorvex: " + config.settings_file() + ": line 2: COM3 is given again on line 3, which counts; ignored\n");
}

TEST(SettingsFileNotes, TellTheFirstFewLinesAndHowManyMore)
{
    // Makes messages as the parser would for a file whose first `count` lines are not understood.
    const auto problems = [](int count) {
        std::vector<std::string> made;
        for (int line = 1; line <= count; ++line)
            made.push_back("line " + std::to_string(line) + ": not a KEY=VALUE line");
        return made;
    };
    using Notes = std::vector<std::string>;
    // The limit is three problems. Three are told in full with no closing note; a fourth is only
    // counted, in the singular, and with five the closing note turns to the plural.
    EXPECT_EQ(settings_file_notes("/c", problems(0)), Notes{});
    EXPECT_EQ(settings_file_notes("/c", problems(3)).back(), "/c: line 3: not a KEY=VALUE line; ignored");
    EXPECT_EQ(settings_file_notes("/c", problems(4)).back(), "/c: 1 more line ignored");
    EXPECT_EQ(settings_file_notes("/c", problems(5)),
              (Notes{"/c: line 1: not a KEY=VALUE line; ignored", "/c: line 2: not a KEY=VALUE line; ignored",
                     "/c: line 3: not a KEY=VALUE line; ignored", "/c: 2 more lines ignored"}));
}

// Whatever the file holds, standard error gets a few lines of plain text:
// no terminal escape from the file reaches it.
TEST_F(SettingsFileTest, AFileOfAnythingIsToldInAFewPrintableLines)
{
    // The key holds a terminal's title sequence, from ESC to BEL. The hex escapes end where they
    // should because ']' and '=' are not hex digits.
    std::string text = "[Ports]\nCOM\x1b]0;taken\x07=/dev/ttyUSB0\n";
    for (int line = 0; line < 200; ++line)
        text += "noise " + std::to_string(line) + "\n";
    write_file(config.settings_file(), text);
    testing::internal::CaptureStderr();
    load_port_assignments();
    const std::string told = testing::internal::GetCapturedStderr();
    // The bad key and 200 lines of noise make 201 problems: three are told and 198 counted, which
    // gives four lines.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 4) << told;
    EXPECT_EQ(told.find('\x1b'), std::string::npos) << told;
    // The control bytes come out spelled as text, a backslash, an x and two hex digits, so the
    // name can still be recognised.
    EXPECT_NE(told.find("unknown key COM\\x1B]0;taken\\x07 "), std::string::npos) << told;
    EXPECT_NE(told.find("198 more lines ignored"), std::string::npos) << told;
}

// In place of the file: nothing that can make the program wait or fail.
TEST_F(SettingsFileTest, WhatIsNoFileIsToldAndNoAssignmentUsed)
{
    struct Case {
        const char* what;
        // Puts the thing to be tested at the path it is given. The folder above has to exist
        // already, as mkfifo makes none.
        std::function<void(const std::string&)> make;
        std::string told;
    } const cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directories(path); }, "not a file"},
        {"a named pipe, which nobody writes", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
         "not a file"},
        {"a file far too large",
         [](const std::string& path) { write_file(path, "[Ports]\nCOM1=/dev/ttyUSB0\n" + std::string(100000, ';')); },
         "too large for a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchConfig own;  // a place of its own: the same problem in one place is told once
        fs::create_directories(fs::path(own.settings_file()).parent_path());
        c.make(own.settings_file());
        testing::internal::CaptureStderr();
        // A plain blocking open of the pipe would wait here for a writer that never comes, so a
        // mistake in the loader shows as a test that hangs.
        const PortAssignments assignments = load_port_assignments();
        const std::string told = testing::internal::GetCapturedStderr();
        // The oversized file starts with a good COM1 line, and even that is not used: a file over
        // the limit is refused whole, not read up to it.
        EXPECT_EQ(assignments.device, PortAssignments().device);
        EXPECT_EQ(told, "quorvex: " + own.settings_file() + ": " + c.told + "; no COM port assignment used\n");
        EXPECT_EQ(com_device_path('1'), "/dev/ttyS0");
    }
    // Each case's own scratch folder took over the variable. It goes back to the fixture's folder,
    // where this test has put no file.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_port_assignments().device, PortAssignments().device);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no file: nothing to tell
}

TEST_F(SettingsFileTest, SavingMakesTheFoldersAndReplacesTheFileWhole)
{
    // The folder must be missing at first, or the save would not be shown to make it.
    ASSERT_FALSE(fs::exists(fs::path(config.settings_file()).parent_path()));
    PortAssignments first;
    first.device[0] = "/dev/ttyUSB0";
    std::string error;
    ASSERT_TRUE(save_port_assignments(first, &error)) << error;
    struct stat before {};
    ASSERT_EQ(stat(config.settings_file().c_str(), &before), 0);

    PortAssignments second;
    second.device[8] = "/dev/ttyACM0";
    ASSERT_TRUE(save_port_assignments(second, &error)) << error;
    // The COM1 path from the first save is gone: a save writes the assignments it is given and
    // merges nothing from the old file.
    EXPECT_EQ(read_file(config.settings_file()), format_port_assignments(second));
    struct stat after {};
    ASSERT_EQ(stat(config.settings_file().c_str(), &after), 0);
    // A new file renamed over the old one, which a reader holding it open
    // still reads whole; nothing else is left in the folder.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(folder_names(fs::path(config.settings_file()).parent_path()),
              std::vector<std::string>{"quorvex.conf"});

    // The folder made is the account's alone; a file the account made
    // private stays private when replaced.
    struct stat folder {};
    ASSERT_EQ(stat(fs::path(config.settings_file()).parent_path().c_str(), &folder), 0);
    // The mask leaves out the file type bits that st_mode also carries.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    ASSERT_EQ(chmod(config.settings_file().c_str(), 0600), 0);
    ASSERT_TRUE(save_port_assignments(first, &error)) << error;
    // Read again after the save, since the mode has to be that of the new file and not of the one
    // just replaced.
    ASSERT_EQ(stat(config.settings_file().c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, ASaveThatFailsMidwayLeavesTheOldFileAndNoTrace)
{
    const std::string old_text = "[Ports]\nCOM2=/dev/ttyUSB7\n";
    write_file(config.settings_file(), old_text);
    PortAssignments assignments;
    assignments.device[0] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";

    // The disk fills after a few bytes: a write past the limit fails.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. With the hard limit left as it was, the process may raise
    // the soft one again without privileges. 16 bytes hold the "[Ports]" line (8 with its line
    // feed) but not the long path after it.
    const rlimit small{16, limit.rlim_max};
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, the
    // signal leaves the write to fail with an error that the save can report. This has to come
    // before the limit is lowered.
    const auto before = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = save_port_assignments(assignments, &error);
    // Put back before the first check, because the limit holds for any file this process writes,
    // including test output sent to a file.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, before);

    EXPECT_FALSE(saved);
    // The message names the settings file the technician knows, whatever file was being written
    // when the disk filled.
    EXPECT_NE(error.find(config.settings_file()), std::string::npos) << error;
    EXPECT_EQ(read_file(config.settings_file()), old_text);
    // One name only: the half-written text must not stay behind under another name.
    EXPECT_EQ(folder_names(fs::path(config.settings_file()).parent_path()),
              std::vector<std::string>{"quorvex.conf"});
}

TEST_F(SettingsFileTest, ASaveWithNowhereToWriteSaysWhy)
{
    // A plain file stands where the configuration folder should be, so the folder below it cannot
    // be made, whatever rights the account has.
    const std::string blocker = config.path() + "/a-file";
    write_file(blocker, "");
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    std::string error;
    EXPECT_FALSE(save_port_assignments(PortAssignments(), &error));
    // The message names the path that is in the way, not the settings file that could not be
    // reached.
    EXPECT_EQ(error, blocker + ": not a folder");
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
}

// A settings file kept elsewhere and linked in stays where it is.
TEST_F(SettingsFileTest, ALinkedSettingsFileIsReplacedWhereItIs)
{
    const std::string kept = config.path() + "/kept/quorvex.conf";
    write_file(kept, "[Ports]\n");
    // A link can only be made in a folder that exists, and no save has made this one yet.
    fs::create_directories(fs::path(config.settings_file()).parent_path());
    fs::create_symlink(kept, config.settings_file());
    PortAssignments assignments;
    assignments.device[3] = "/dev/ttyUSB3";
    std::string error;
    ASSERT_TRUE(save_port_assignments(assignments, &error)) << error;
    // is_symlink looks at the link itself. A new file renamed over the link instead of over its
    // target would fail here, and the kept file would still hold its old text.
    EXPECT_TRUE(fs::is_symlink(config.settings_file()));
    EXPECT_EQ(read_file(kept), format_port_assignments(assignments));
    EXPECT_EQ(com_device_path('4'), "/dev/ttyUSB3");

    // A link to a file not made yet, in a folder not made yet, relative.
    const std::string later = config.path() + "/dotfiles/quorvex/quorvex.conf";
    // Removes the link only; the kept file stays where it is.
    fs::remove(config.settings_file());
    // A relative target counts from the folder that holds the link, not from the working folder:
    // one step up from the quorvex folder, then into dotfiles, which is the path in `later`.
    fs::create_symlink("../dotfiles/quorvex/quorvex.conf", config.settings_file());
    // Neither the target nor its folders exist, so the save has to follow the link by its text and
    // make the folders there.
    ASSERT_TRUE(save_port_assignments(assignments, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(config.settings_file()));
    EXPECT_EQ(read_file(later), format_port_assignments(assignments));
}

}  // namespace
