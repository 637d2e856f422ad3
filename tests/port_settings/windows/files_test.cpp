// Windows: replacing a file whole and reading a small one, by paths that
// are UTF-8 in the program and UTF-16 to the system.
#include <gtest/gtest.h>

#include "atomic_file.h"
#include "scratch_app_data.h"
#include "whole_file.h"

namespace {

TEST(WindowsFiles, AFileIsReplacedWholeAndReadBackByAPathOutsideTheCodePage)
{
    const ScratchAppData folder;
    const std::string file = folder.path() + "\\Pr\xC3\xBC" "fstand \xE2\x84\x96" "3.setup";
    std::string error;
    ASSERT_TRUE(replace_file_whole(file, "first\r\n", &error)) << error;
    ASSERT_TRUE(replace_file_whole(file, "second\r\n", &error)) << error;
    const FileReading read = read_small_file(file, 1024);
    EXPECT_TRUE(read.ok) << read.problem;
    EXPECT_EQ(read.text, "second\r\n");
    EXPECT_EQ(file_behind_links(file), file);

    const FileReading limited = read_small_file(file, 4);
    EXPECT_FALSE(limited.ok);
    EXPECT_TRUE(limited.too_large);
    EXPECT_EQ(limited.text, "");
}

TEST(WindowsFiles, AFolderThatIsNotThereIsSaidAndNothingIsMade)
{
    const ScratchAppData folder;
    const std::string file = folder.path() + "\\missing\\unit.setup";
    std::string error;
    EXPECT_FALSE(replace_file_whole(file, "text", &error));
    EXPECT_EQ(error.rfind(folder.path() + "\\missing: ", 0), 0u) << error;
    const FileReading read = read_small_file(file, 1024);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.missing);
    EXPECT_FALSE(read.problem.empty());
}

// Nothing that is not a file on a disk is read: a folder, the null device,
// and a named pipe whose server never writes, which would hold the reader.
TEST(WindowsFiles, ReadingRefusesWhatIsNoFileWithoutWaiting)
{
    const ScratchAppData folder;
    const std::wstring pipe_name = L"\\\\.\\pipe\\quorvex-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512,
                                         512, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    for (const std::string& path : std::vector<std::string>{folder.path(), "NUL", utf8_text(pipe_name)}) {
        SCOPED_TRACE(path);
        const FileReading read = read_small_file(path, 1024);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.missing);
        EXPECT_EQ(read.problem, "not a file");
    }
    CloseHandle(pipe);
}

}  // namespace
