// Windows: what quorvex-cli checks before it asks the unit anything, so
// that a setup file it cannot write fails at once.
#include <filesystem>
#include <windows.h>

#include <gtest/gtest.h>

#include "output_places.h"
#include "windows_text.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsOutputPlaces, AFileCanBeReplacedOnlyInAFolderThatTakesOne)
{
    const fs::path folder = fs::temp_directory_path() / ("quorvex-cli-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder / L"unit \u00fc.setup");
    const std::string base = utf8_text(folder.wstring());
    std::string error;
    EXPECT_TRUE(can_replace(base + "\\new.setup", &error)) << error;
    EXPECT_TRUE(fs::is_empty(folder / L"unit \u00fc.setup"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no trial left

    EXPECT_FALSE(can_replace(base + "\\unit \xC3\xBC.setup", &error));
    EXPECT_EQ(error, base + "\\unit \xC3\xBC.setup: a folder, not a file");
    EXPECT_FALSE(can_replace(base + "\\missing\\unit.setup", &error));
    EXPECT_EQ(error.rfind(base + "\\missing: ", 0), 0u) << error;
    fs::remove_all(folder);
}

}  // namespace
