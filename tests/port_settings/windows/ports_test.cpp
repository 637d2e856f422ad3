// Windows: the COM ports the system reports, made into the devices the
// technician is offered, and an assigned adapter followed to whatever COM
// number Windows gives it, from tables of reported ports.
#include <gtest/gtest.h>

#include "assign_choices.h"
#include "port_listing.h"
#include "windows_ports.h"

namespace {

// Two adapters of one make, told apart only by their serial numbers: FTDI's
// driver names each port itself, below the USB device that carries the
// number.
const std::string adapter_a = "FTDIBUS\\VID_0403+PID_6001+A12345A\\0000";
const std::string adapter_b = "FTDIBUS\\VID_0403+PID_6001+B67890A\\0000";
const std::string usb_a = "USB\\VID_0403&PID_6001\\A12345";
const std::string usb_b = "USB\\VID_0403&PID_6001\\B67890";
const std::string uart = "ACPI\\PNP0501\\1";

PortRecord ftdi(const std::string& com, const std::string& own, const std::string& usb)
{
    return {com, {own, usb, "USB\\ROOT_HUB30\\4&2A1B3C&0&0"}, "USB Serial Port (" + com + ")", ""};
}

// The adapters at `com_a` and `com_b`, a PC's UART at COM1, its printer port,
// and a port only the registry's SERIALCOMM map knows.
DeviceScan scan_with(const std::string& com_a, const std::string& com_b)
{
    return ports_scan({ftdi(com_b, adapter_b, usb_b), ftdi(com_a, adapter_a, usb_a),
                       {"COM1", {uart}, "Communications Port (COM1)", "\\Device\\Serial0"},
                       {"LPT1", {"ACPI\\PNP0400\\0"}, "Printer Port (LPT1)", ""}},
                      {{com_a, {}, "", "\\Device\\VCP0"}, {"COM3", {}, "", "\\Device\\Serial2"}});
}

TEST(WindowsPorts, TheSerialNumberIsTheLastPartOfTheUsbDevicesPath)
{
    using Paths = std::vector<std::string>;
    const struct {
        Paths paths;
        std::string serial;
    } cases[] = {
        {{usb_a}, "A12345"},
        {{adapter_a, usb_a, "USB\\ROOT_HUB30\\4&2A1B3C&0&0"}, "A12345"},
        // A device that reports none: Windows makes the part up, with '&'.
        {{"USB\\VID_1A86&PID_7523\\5&1B2C3D4E&0&2"}, ""},
        // One interface of a composite device: the number is its parent's.
        {{"USB\\VID_2341&PID_0043&MI_00\\6&3A2B&0&0000", "USB\\VID_2341&PID_0043\\8573"}, "8573"},
        {{uart}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.empty() ? "none" : c.paths.front());
        EXPECT_EQ(usb_serial_number(c.paths), c.serial);
    }
}

TEST(WindowsPorts, ListsUsbAdaptersFirstEachByItsNumberAndTheMappedPortsSetupApiLacks)
{
    const DeviceScan scan = scan_with("COM7", "COM10");
    const struct {
        std::string node, stable_path, description, identity;
    } expected[] = {
        {"\\\\.\\COM7", adapter_a, "USB Serial Port (COM7), serial A12345", ""},
        {"\\\\.\\COM10", adapter_b, "USB Serial Port (COM10), serial B67890", ""},
        {"\\\\.\\COM1", uart, "Communications Port (COM1)", "\\Device\\Serial0"},
        {"\\\\.\\COM3", "", "serial port \\Device\\Serial2", "\\Device\\Serial2"},
    };
    ASSERT_EQ(scan.devices.size(), std::size(expected));
    for (std::size_t index = 0; index < scan.devices.size(); ++index) {
        SCOPED_TRACE(expected[index].node);
        EXPECT_EQ(scan.devices[index].node, expected[index].node);
        EXPECT_EQ(scan.devices[index].stable_path, expected[index].stable_path);
        EXPECT_EQ(scan.devices[index].description, expected[index].description);
        EXPECT_EQ(scan.devices[index].identity, expected[index].identity);
    }
    EXPECT_EQ(scan.devices[3].saved_path(), "\\\\.\\COM3");
}

// Plugged into another USB socket, the adapter comes back as another COM
// port: its instance path finds it there, and the other one stays apart.
TEST(WindowsPorts, AnAdapterIsOpenedWhereverItIsNowByItsInstancePath)
{
    const struct {
        const char* what;
        DeviceScan scan;
        std::string opens_a, opens_b;
    } cases[] = {
        {"as assigned", scan_with("COM7", "COM8"), "\\\\.\\COM7", "\\\\.\\COM8"},
        {"in another socket", scan_with("COM9", "COM8"), "\\\\.\\COM9", "\\\\.\\COM8"},
        {"swapped", scan_with("COM8", "COM7"), "\\\\.\\COM8", "\\\\.\\COM7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.scan.path_to_open(adapter_a), c.opens_a);
        EXPECT_EQ(c.scan.path_to_open(adapter_b), c.opens_b);
        // In any case, as Windows compares them.
        EXPECT_EQ(c.scan.path_to_open("ftdibus\\vid_0403+pid_6001+a12345a\\0000"), c.opens_a);
    }
    const DeviceScan without_a = ports_scan({ftdi("COM8", adapter_b, usb_b)}, {});
    EXPECT_EQ(without_a.path_to_open(adapter_a), adapter_a);
    EXPECT_FALSE(without_a.present(adapter_a));
}

TEST(WindowsPorts, AComPortIsOneDeviceByAnyOfItsNames)
{
    const DeviceScan scan = scan_with("COM7", "COM10");
    for (const std::string& name : std::vector<std::string>{"COM7", "com7", "\\\\.\\COM7", "\\\\.\\com7", adapter_a}) {
        SCOPED_TRACE(name);
        const SerialDevice* device = scan.find(name);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->node, "\\\\.\\COM7");
        EXPECT_TRUE(scan.present(name));
    }
    for (const std::string& name : std::vector<std::string>{"COM70", "\\\\.\\COM7x", "COM", usb_a}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(scan.find(name), nullptr);
    }
}

// What Assign Devices offers and saves, and what the port choice shows,
// for adapters that moved since they were assigned.
TEST(WindowsPorts, AssignDevicesSavesTheAdapterAndShowsItWhereItIsNow)
{
    _putenv_s("QUORVEX_COM3", "");
    const DeviceScan scan = scan_with("COM9", "COM8");
    PortAssignments saved;
    saved.device[2] = adapter_a;
    const AssignChoice choice = assign_choices(saved, scan)[2];
    std::vector<std::string> labels;
    for (const AssignOption& option : choice.options)
        labels.push_back(option.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"default: \\\\.\\COM3  serial port \\Device\\Serial2",
                                                "\\\\.\\COM8  USB Serial Port (COM8), serial B67890",
                                                "\\\\.\\COM9  USB Serial Port (COM9), serial A12345",
                                                "\\\\.\\COM1  Communications Port (COM1)",
                                                "\\\\.\\COM3  serial port \\Device\\Serial2"}));
    EXPECT_EQ(choice.selected, 2u);
    std::array<AssignChoice, 9> choices{};
    choices[2] = choice;
    std::array<std::size_t, 9> picked{};
    const struct {
        std::size_t option;
        std::string saved;
    } picks[] = {{0, ""}, {1, adapter_b}, {2, adapter_a}, {3, uart}, {4, "\\\\.\\COM3"}};
    for (const auto& pick : picks) {
        picked[2] = pick.option;
        EXPECT_EQ(chosen_assignments(choices, picked).device[2], pick.saved) << labels[pick.option];
    }

    EXPECT_EQ(port_row_text('3', {adapter_a, RouteSource::settings}, scan),
              "3  \\\\.\\COM9  USB Serial Port (COM9), serial A12345");
    const DeviceScan unplugged = ports_scan({ftdi("COM8", adapter_b, usb_b)}, {});
    EXPECT_EQ(port_row_text('3', {adapter_a, RouteSource::settings}, unplugged), "3  " + adapter_a + "  (not present)");
    const AssignChoice kept = assign_choice('3', {adapter_a, RouteSource::settings}, adapter_a, unplugged);
    EXPECT_EQ(kept.options[kept.selected].saved, adapter_a);
}

}  // namespace
