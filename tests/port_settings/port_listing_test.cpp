// What the port choice and `quorvex --list-ports` say each COM port opens.
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "listed_devices.h"
#include "port_listing.h"
#include "text_lines.h"

namespace {

namespace fs = std::filesystem;

// The adapter behind /dev/full reached through a link of the test's own,
// as a /dev/serial/by-id link reaches it.
class PortListingTest : public testing::Test {
protected:
    // The process id keeps test programs that run side by side apart. The link is removed first
    // because create_symlink throws if the name exists. fs::remove takes away the link itself and
    // never what it leads to, here /dev/full.
    void SetUp() override
    {
        link = fs::temp_directory_path() / ("quorvex-link-" + std::to_string(getpid()));
        fs::remove(link);
        fs::create_symlink("/dev/full", link);
    }
    void TearDown() override { fs::remove(link); }

    // COM1 comes first. COM3 and COM8 reach the same adapter, one by its by-id path and one by its
    // node. COM4 needs the link, so this may be called only after SetUp.
    std::array<ComRoute, 9> routes() const
    {
        return {{{"/dev/ttyS0", RouteSource::fallback},
                 {"/dev/zero", RouteSource::fallback},
                 {ftdi_by_id, RouteSource::settings},
                 {link.string(), RouteSource::settings},
                 {"/dev/null", RouteSource::environment},
                 {"/dev/serial/by-id/usb-FTDI_gone-if00-port0", RouteSource::settings},
                 {"/nowhere/ttyS6", RouteSource::fallback},
                 {"/dev/ttyUSB0", RouteSource::environment},
                 {"/nowhere/ttyS8", RouteSource::fallback}}};
    }

    fs::path link;
    const DeviceScan scan = listed_devices();
};

TEST_F(PortListingTest, EachRowKeepsItsDigitAndTellsWhatThePortOpens)
{
    const std::array<std::string, 9> rows = port_choice_rows(routes(), scan);
    // A device found in the scan is shown by its node and description, whatever path was assigned:
    // COM3's by-id path becomes /dev/ttyUSB0. COM5 exists but is not listed, so it has no
    // description. COM2 exists too, yet counts as not present because the scan holds it among its
    // empty names.
    const std::array<std::string, 9> expected = {
        "1  /dev/ttyS0  built-in serial port",
        "2  /dev/zero  (not present)",  // a name with no hardware
        "3  /dev/ttyUSB0  FTDI FT232R USB UART, serial A12345",
        "4  /dev/ttyUSB1  Prolific USB-Serial Controller",  // through the link
        "5  /dev/null",
        "6  /dev/serial/by-id/usb-FTDI_gone-if00-port0  (not present)",
        "7  /nowhere/ttyS6  (not present)",
        "8  /dev/ttyUSB0  FTDI FT232R USB UART, serial A12345",
        "9  /nowhere/ttyS8  (not present)",
    };
    for (std::size_t index = 0; index < rows.size(); ++index)
        EXPECT_EQ(rows[index], expected[index]);
}

// The columns of a table line: runs of text parted by two blanks or more.
std::vector<std::string> columns_of(const std::string& line)
{
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (start < line.size()) {
        // Single blanks stay inside a column, as in "built-in serial port". In "COM2  /dev/zero"
        // the gap is at 4, so the first column is "COM2" and the next starts at 6.
        std::size_t gap = line.find("  ", start);
        if (gap == std::string::npos)
            gap = line.size();
        columns.push_back(line.substr(start, gap - start));
        // Skips the rest of the padding. Blanks at the end of a line, or the end itself, give
        // npos, so no empty last column is made.
        start = line.find_first_not_of(' ', gap);
        if (start == std::string::npos)
            break;
    }
    return columns;
}

TEST_F(PortListingTest, ListPortsTellsSourcePresenceAndWhatItIsThenTheDevicesNoPortOpens)
{
    const std::vector<std::string> lines = lines_of(port_list_text(routes(), scan));
    using Row = std::vector<std::string>;
    // DEVICE keeps the path as assigned, and the node follows the description in brackets where
    // the two differ, as for COM3 and COM4 but not COM8. Rows without a description have four
    // columns. Only /dev/ttyACM0 is left for the end, since COM1, COM3, COM4 and COM8 open the
    // other three devices.
    const std::vector<Row> expected = {
        {"PORT", "DEVICE", "FROM", "PRESENT", "DESCRIPTION"},
        {"COM1", "/dev/ttyS0", "default", "yes", "built-in serial port"},
        {"COM2", "/dev/zero", "default", "no"},
        {"COM3", ftdi_by_id, "settings", "yes", "FTDI FT232R USB UART, serial A12345 (/dev/ttyUSB0)"},
        {"COM4", link.string(), "settings", "yes", "Prolific USB-Serial Controller (/dev/ttyUSB1)"},
        {"COM5", "/dev/null", "environment", "yes"},
        {"COM6", "/dev/serial/by-id/usb-FTDI_gone-if00-port0", "settings", "no"},
        {"COM7", "/nowhere/ttyS6", "default", "no"},
        {"COM8", "/dev/ttyUSB0", "environment", "yes", "FTDI FT232R USB UART, serial A12345"},
        {"COM9", "/nowhere/ttyS8", "default", "no"},
        {"-", "/dev/ttyACM0", "-", "yes", "Arduino Uno, serial 8573"},
    };
    // Stops the test on a different number of lines, as the loop below indexes both lists by the
    // same number.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t index = 0; index < lines.size(); ++index)
        EXPECT_EQ(columns_of(lines[index]), expected[index]) << lines[index];
    // One table: every column starts where its heading does.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(columns_of(line)[1]), lines[0].find("DEVICE")) << line;
}

}  // namespace
