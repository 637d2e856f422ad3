// Windows: where the settings file lives, the order of the environment, the
// file and the default, the names the file may hold, and how it is saved.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "com_routes.h"
#include "scratch_app_data.h"
#include "settings_file.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" of the test texts as given. The stream is a temporary, so the text
// is written out and the file closed when the statement ends, before the code under test opens it.
void write_file(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(wide_text(path)).parent_path());
    std::ofstream(fs::path(wide_text(path)), std::ios::binary) << text;
}

// Reads in binary, so the result can be compared byte for byte with format_port_assignments(). A
// file that cannot be opened gives an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(fs::path(wide_text(path)), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The order is the one the folder iterator yields, which is unspecified. The tests compare only
// with a list of one name, which also shows that nothing else is in the folder.
std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(wide_text(folder))))
        names.push_back(utf8_text(entry.path().filename().wstring()));
    return names;
}

// Takes the text before the last backslash: "C:\a\quorvex.conf" gives "C:\a". A name with no
// backslash comes back whole.
std::string folder_of(const std::string& file)
{
    return file.substr(0, file.find_last_of('\\'));
}

// The file's number on its volume: a new file renamed into place has
// another one.
unsigned long long file_index(const std::string& path)
{
    // Access 0 is enough to query a file's information without asking to read or write it, and
    // full sharing lets other handles stay open.
    const HANDLE handle = CreateFileW(wide_text(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    // The high half must be widened to 64 bits before the shift, as a 32-bit value cannot be
    // shifted by 32. 0 stands for a file that could not be opened or queried.
    return known ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

// The path as the program holds it, with single backslashes. In the settings file each of them is
// written twice.
const std::string adapter = "FTDIBUS\\VID_0403+PID_6001+A12345A\\0000";

// Each test gets a new fixture object, so APPDATA is pointed at a new empty folder before SetUp
// runs. A test may therefore change APPDATA without putting it back.
class WindowsSettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty value removes the variable. One inherited from the account would win over the
        // settings file and change the routes the tests expect.
        for (char digit = '1'; digit <= '9'; ++digit)
            set_variable(std::string("QUORVEX_COM") + digit, "");
    }
    // Clears the variables again, so that those a test has set do not reach the next test in the
    // same process.
    void TearDown() override { SetUp(); }

    ScratchAppData app_data;
};

TEST_F(WindowsSettingsFile, LivesInTheAccountsAppDataFolder)
{
    // The path goes in and comes out as UTF-8: \xC3\xBC is one letter, a u with two dots. A
    // closing backslash, as in "D:\profile\", is not doubled when the rest is added.
    const struct {
        std::string app_data;
        std::string path;
    } cases[] = {
        {"C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming", "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\quorvex\\quorvex.conf"},
        {"D:\\profile\\", "D:\\profile\\quorvex\\quorvex.conf"},
        {"\\\\server\\profiles\\tech", "\\\\server\\profiles\\tech\\quorvex\\quorvex.conf"},
        {"profile", ""},  // relative: it would depend on the folder the program started in
        {"", ""},         // unset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app_data);
        set_variable("APPDATA", c.app_data);
        EXPECT_EQ(settings_file_path(), c.path);
    }
    // The last case left APPDATA unset. Set back to the scratch folder, it shows that
    // settings_file(), which the other tests write to, names the same file the program looks for.
    set_variable("APPDATA", app_data.path());
    EXPECT_EQ(settings_file_path(), app_data.settings_file());
}

TEST_F(WindowsSettingsFile, EachComPortOpensTheEnvironmentThenTheSettingsThenTheDefault)
{
    // As the file is written: each backslash doubled.
    write_file(app_data.settings_file(), "[Ports]\r\nCOM1=COM12\r\nCOM2=com12\r\nCOM3=\\\\\\\\.\\\\COM14\r\n");
    // COM1 is now in both the environment and the file, so its row shows which one wins. COM4 is
    // in the environment alone, and COM5 and COM9 are in neither.
    set_variable("QUORVEX_COM1", "\\\\.\\CNCA0");
    set_variable("QUORVEX_COM4", "COM9");
    // The route is the text as configured, and opened is the path it leads to. For port 2 "com12"
    // stays as written in the route but opens as "\\.\COM12", with the prefix added and the
    // letters made capital.
    const struct {
        char digit;
        std::string route;
        RouteSource source;
        std::string opened;
    } cases[] = {
        {'1', "\\\\.\\CNCA0", RouteSource::environment, "\\\\.\\CNCA0"},
        {'2', "com12", RouteSource::settings, "\\\\.\\COM12"},
        {'3', "\\\\.\\COM14", RouteSource::settings, "\\\\.\\COM14"},
        {'4', "COM9", RouteSource::environment, "\\\\.\\COM9"},
        {'5', "\\\\.\\COM5", RouteSource::fallback, "\\\\.\\COM5"},
        {'9', "\\\\.\\COM9", RouteSource::fallback, "\\\\.\\COM9"},
    };
    const std::array<ComRoute, 9> routes = com_routes(load_port_assignments());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digit);
        const ComRoute& route = routes[static_cast<std::size_t>(c.digit - '1')];
        EXPECT_EQ(route.device, c.route);
        EXPECT_EQ(route.source, c.source);
        EXPECT_EQ(com_device_path(c.digit), c.opened);
    }
    EXPECT_EQ(com_device_path('A'), "\\\\.\\CNCA0");  // any other character is port 1
}

// Each file holds one line on line 2 and a good assignment after it.
TEST(WindowsSettingsText, TakesComPortsAndInstancePathsAndSaysWhatItLeavesOut)
{
    const std::string refused = "COM1 is not a COM port (COM7) or a device instance path";
    // C++ halves the backslashes once and the parser halves them again. Eight in this source are
    // four in the file and two in the value, so the second case reads as "\\.\COM7".
    const struct {
        std::string line;
        std::string com1;
        std::string problem;  // the beginning of the one told, or empty
    } cases[] = {
        {"COM1=COM7", "COM7", ""},
        {"COM1=\\\\\\\\.\\\\COM7", "\\\\.\\COM7", ""},
        {"COM1=USB\\\\VID_0403&PID_6001\\\\A12345", "USB\\VID_0403&PID_6001\\A12345", ""},
        {"COM1=" + std::string("FTDIBUS\\\\VID_0403+PID_6001+A12345A\\\\0000"), adapter, ""},
        // A backslash written once escapes the character after it.
        {"COM1=\\\\.\\COM7", "", "line 2: " + refused},
        {"COM1=USB\\VID_0403&PID_6001\\A12345", "", "line 2: " + refused},
        {"COM1=/dev/ttyUSB0", "", "line 2: " + refused},
        {"COM1=C:\\\\unit.txt", "", "line 2: " + refused},
        {"COM1=ttyUSB1", "", "line 2: " + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        const PortAssignments read = parse_port_assignments("[Ports]\n" + c.line + "\nCOM5=COM15\n", &problems);
        EXPECT_EQ(read.device[0], c.com1);
        EXPECT_EQ(read.device[4], "COM15");
        ASSERT_EQ(problems.size(), c.problem.empty() ? 0u : 1u);
        if (!c.problem.empty()) {
            // rfind from position 0 matches only at the very start, so the rest of the message is
            // left open.
            EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        }
    }
    PortAssignments written;
    written.device[0] = "\\\\.\\COM7";
    written.device[2] = adapter;
    written.device[8] = "COM9";
    std::vector<std::string> problems;
    // Writing and reading back must give the same nine entries. The six left empty must stay empty
    // too, and the doubled backslashes must come back single.
    EXPECT_EQ(parse_port_assignments(format_port_assignments(written), &problems).device, written.device);
    EXPECT_TRUE(problems.empty());
}

TEST_F(WindowsSettingsFile, SavingMakesTheFoldersAndReplacesTheFileWhole)
{
    // Neither this folder nor the one above it exists yet, so the save has to make the whole
    // chain, with a name outside ASCII in it.
    set_variable("APPDATA", app_data.path() + "\\Roaming\\J\xC3\xBCrgen");
    const std::string file = settings_file_path();
    PortAssignments first;
    first.device[2] = adapter;
    std::string error;
    ASSERT_TRUE(save_port_assignments(first, &error)) << error;
    EXPECT_EQ(read_file(file), format_port_assignments(first));
    EXPECT_NE(read_file(file).find("COM3=FTDIBUS\\\\VID_0403+PID_6001+A12345A\\\\0000"), std::string::npos);
    EXPECT_EQ(load_port_assignments().device, first.device);
    // Taken before the second save, for comparison with the index of the file that replaces this
    // one.
    const unsigned long long before = file_index(file);

    PortAssignments second;
    // Only COM9 is set here. The comparison with the formatted text below therefore also shows
    // that the COM3 line of the first save is gone and not merged.
    second.device[8] = "\\\\.\\COM12";
    ASSERT_TRUE(save_port_assignments(second, &error)) << error;
    EXPECT_EQ(read_file(file), format_port_assignments(second));
    // A new file renamed over the old one; nothing else is left beside it.
    EXPECT_NE(file_index(file), before);
    EXPECT_EQ(folder_names(folder_of(file)), std::vector<std::string>{"quorvex.conf"});
}

// Another program holds the file open and lets nobody replace it.
TEST_F(WindowsSettingsFile, ASaveThatFailsLeavesTheOldFileAndNoTrace)
{
    const std::string old_text = "[Ports]\r\nCOM2=COM7\r\n";
    write_file(app_data.settings_file(), old_text);
    // Sharing for reading only lets others read the file, but Windows refuses to write, delete or
    // replace it while this handle is open.
    const HANDLE held = CreateFileW(wide_text(app_data.settings_file()).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PortAssignments assignments;
    assignments.device[0] = adapter;
    std::string error;
    const bool saved = save_port_assignments(assignments, &error);
    // Closed before the checks, so that the handle no longer stands in the way when the scratch
    // folder is removed.
    CloseHandle(held);

    EXPECT_FALSE(saved);
    // Only the path at the start is compared, as the reason after it may differ in wording.
    EXPECT_EQ(error.rfind(app_data.settings_file() + ": ", 0), 0u) << error;
    EXPECT_EQ(read_file(app_data.settings_file()), old_text);
    EXPECT_EQ(folder_names(folder_of(app_data.settings_file())), std::vector<std::string>{"quorvex.conf"});
}

TEST_F(WindowsSettingsFile, ASaveWithNowhereToWriteSaysWhy)
{
    // A plain file stands where the APPDATA folder should be, so no folder can be made below it.
    // The error names this file and not the settings file.
    const std::string blocker = app_data.path() + "\\a-file";
    write_file(blocker, "");
    set_variable("APPDATA", blocker);
    std::string error;
    EXPECT_FALSE(save_port_assignments(PortAssignments(), &error));
    EXPECT_EQ(error, blocker + ": not a folder");
}

TEST_F(WindowsSettingsFile, WhatIsNoFileIsToldAndNoAssignmentUsed)
{
    // The oversized file starts with a valid COM1=COM7. The expected empty assignments show that
    // nothing is taken from it, not even the good line ahead of the padding.
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        std::string told;
    } cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directories(fs::path(wide_text(path))); }, "not a file"},
        {"a file far too large",
         [](const std::string& path) { write_file(path, "[Ports]\nCOM1=COM7\n" + std::string(100000, ';')); },
         "too large for a settings file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchAppData own;  // a place of its own: the same problem in one place is told once
        // Only the parent folder is made here, because the first case then makes a folder under
        // the settings file's own name.
        fs::create_directories(fs::path(wide_text(folder_of(own.settings_file()))));
        c.make(own.settings_file());
        // Capture has to start before the load, which prints the message, and it ends right after,
        // so that only the load's output is compared.
        testing::internal::CaptureStderr();
        const PortAssignments assignments = load_port_assignments();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(assignments.device, PortAssignments().device);
        EXPECT_EQ(told, "quorvex: " + own.settings_file() + ": " + c.told + "; no COM port assignment used\n");
        EXPECT_EQ(com_device_path('1'), "\\\\.\\COM1");
    }
}

}  // namespace
