// Windows: the file the traffic log appends to. Each entry goes in whole
// at the file's end, whoever else appends; a pipe is never waited on.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <windows.h>

#include <gtest/gtest.h>

#include "append_file.h"
#include "windows_text.h"

namespace {

namespace fs = std::filesystem;

// An empty folder of the test's own, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() : folder(fs::temp_directory_path() / ("quorvex-log-" + std::to_string(GetCurrentProcessId())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string file(const std::string& name) const { return utf8_text((folder / wide_text(name)).wstring()); }

private:
    fs::path folder;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(fs::path(wide_text(path)), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::unique_ptr<AppendFile> opened(const std::string& path)
{
    std::string error;
    std::unique_ptr<AppendFile> file = AppendFile::open(path, &error);
    EXPECT_NE(file, nullptr) << error;
    return file;
}

// Two programs logging to one file: each entry lands after the other's,
// never over it, and an existing file is added to.
TEST(WindowsAppendFile, EntriesFromTwoWritersGoAfterEachOtherAtTheEnd)
{
    const ScratchFolder folder;
    const std::string path = folder.file("traffic \xC3\xBC.log");
    std::ofstream(fs::path(wide_text(path)), std::ios::binary) << "kept\n";
    std::unique_ptr<AppendFile> one = opened(path);
    std::unique_ptr<AppendFile> other = opened(path);
    ASSERT_TRUE(one && other);
    std::string reason;
    std::string expected = "kept\n";
    for (int entry = 0; entry < 50; ++entry) {
        const std::string line = (entry % 2 == 0 ? "one " : "other ") + std::to_string(entry) + "\n";
        EXPECT_EQ((entry % 2 == 0 ? one : other)->append(line, &reason), static_cast<long>(line.size())) << reason;
        expected += line;
    }
    EXPECT_EQ(read_file(path), expected);
}

TEST(WindowsAppendFile, OneThatCannotBeOpenedIsRefusedWithTheReason)
{
    const ScratchFolder folder;
    const std::string pipe = "\\\\.\\pipe\\quorvex-no-reader-" + std::to_string(GetCurrentProcessId());
    for (const std::string& path : {folder.file("missing\\traffic.log"), pipe}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(AppendFile::open(path, &error), nullptr);
        EXPECT_EQ(error.rfind("cannot open " + path + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), ("cannot open " + path + ": ").size());
    }
    std::string error;
    AppendFile::open(pipe, &error);
    EXPECT_EQ(error, "cannot open " + pipe + ": nothing is reading the pipe; start its reader first");
}

// A reader that stops reading: the writes it has no room for fail at once.
TEST(WindowsAppendFile, APipeWhoseReaderStopsIsNeverWaitedOn)
{
    const std::string name = "\\\\.\\pipe\\quorvex-slow-reader-" + std::to_string(GetCurrentProcessId());
    const HANDLE reader = CreateNamedPipeW(wide_text(name).c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           1, 4096, 4096, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::unique_ptr<AppendFile> log = opened(name);
    ASSERT_NE(log, nullptr);
    const std::string entry(1000, 'x');
    std::string reason;
    long wrote = 0;
    int written = 0;
    while (written < 1000 && (wrote = log->append(entry, &reason)) == static_cast<long>(entry.size()))
        ++written;
    EXPECT_LT(written, 1000);
    if (wrote < 0) {
        EXPECT_EQ(reason, "its reader is not keeping up");
    }
    CloseHandle(reader);
}

}  // namespace
