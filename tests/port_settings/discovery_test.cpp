// Device discovery against devices made to appear to libudev by umockdev, no
// hardware needed: run under umockdev-run, which hands the program a
// /sys and /dev of the test's making.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <umockdev.h>

#include "serial_devices.h"

namespace {

const std::string ftdi_by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";

// An FTDI adapter in the way udev records it: the tty, with its links (the
// by-id one second), then its USB parents; in USB `socket` it lands on
// `node`.
std::string ftdi_adapter(const std::string& socket, const std::string& node, int minor)
{
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/" + socket;
    const std::string interface = usb + "/" + socket + ":1.0";
    const std::string number = std::to_string(minor);
    return "P: " + interface + "/" + node + "/tty/" + node + "\n"
           "N: " + node + "\n"
           "S: " + ftdi_by_id.substr(5) + "\n"
           "E: DEVLINKS=/dev/serial/by-path/pci-0000:00:14.0-usb-0:" + socket.substr(2) + ":1.0-port0 " +
           ftdi_by_id + "\n"
           "E: DEVNAME=/dev/" + node + "\n"
           "E: SUBSYSTEM=tty\n"
           "E: MAJOR=188\n"
           "E: MINOR=" + number + "\n"
           "A: dev=188:" + number + "\n\n"
           "P: " + interface + "/" + node + "\n"
           "E: DRIVER=ftdi_sio\n"
           "E: SUBSYSTEM=usb-serial\n\n"
           "P: " + interface + "\n"
           "E: DEVTYPE=usb_interface\n"
           "E: SUBSYSTEM=usb\n\n"
           "P: " + usb + "\n"
           "E: DEVTYPE=usb_device\n"
           "E: SUBSYSTEM=usb\n"
           "A: manufacturer=FTDI\n"
           "A: product=FT232R USB UART\n"
           "A: serial=A12345\n"
           "A: idVendor=0403\n"
           "A: idProduct=6001\n\n";
}

// A CDC modem whose USB strings say nothing, named by udev's USB database;
// a cheap adapter with no strings at all, known by its ids; a PC's UART at
// ttyS0 and the empty ttyS1 the 8250 driver keeps; the pseudo-terminal
// multiplexer and a virtual console.
const char* const other_devices = R"(P: /devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0
N: ttyACM0
E: DEVNAME=/dev/ttyACM0
E: SUBSYSTEM=tty
E: MAJOR=166
E: MINOR=0
E: ID_VENDOR_FROM_DATABASE=Arduino SA
E: ID_MODEL_FROM_DATABASE=Uno (CDC ACM)
E: ID_SERIAL_SHORT=8573
A: dev=166:0

P: /devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0
E: DEVTYPE=usb_interface
E: SUBSYSTEM=usb

P: /devices/pci0000:00/0000:00:14.0/usb1/1-3
E: DEVTYPE=usb_device
E: SUBSYSTEM=usb
A: idVendor=2341
A: idProduct=0043

P: /devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/ttyUSB10/tty/ttyUSB10
N: ttyUSB10
E: DEVNAME=/dev/ttyUSB10
E: SUBSYSTEM=tty
E: MAJOR=188
E: MINOR=10
A: dev=188:10

P: /devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/ttyUSB10
E: SUBSYSTEM=usb-serial

P: /devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0
E: DEVTYPE=usb_interface
E: SUBSYSTEM=usb

P: /devices/pci0000:00/0000:00:14.0/usb1/1-4
E: DEVTYPE=usb_device
E: SUBSYSTEM=usb
A: idVendor=1a86
A: idProduct=7523

P: /devices/pnp0/00:04/tty/ttyS0
N: ttyS0
E: DEVNAME=/dev/ttyS0
E: SUBSYSTEM=tty
E: MAJOR=4
E: MINOR=64
A: type=4
A: dev=4:64

P: /devices/pnp0/00:04
E: SUBSYSTEM=pnp

P: /devices/platform/serial8250/tty/ttyS1
N: ttyS1
E: DEVNAME=/dev/ttyS1
E: SUBSYSTEM=tty
E: MAJOR=4
E: MINOR=65
A: type=0
A: dev=4:65

P: /devices/platform/serial8250
E: SUBSYSTEM=platform

P: /devices/virtual/tty/ptmx
N: ptmx
E: DEVNAME=/dev/ptmx
E: SUBSYSTEM=tty
E: MAJOR=5
E: MINOR=2
A: dev=5:2

P: /devices/virtual/tty/tty1
N: tty1
E: DEVNAME=/dev/tty1
E: SUBSYSTEM=tty
E: MAJOR=4
E: MINOR=1
A: dev=4:1
)";

class DiscoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run this under umockdev-run";
        testbed = umockdev_testbed_new();
        add(ftdi_adapter("1-2", "ttyUSB2", 2) + other_devices);
    }
    void TearDown() override
    {
        if (testbed != nullptr)
            g_object_unref(testbed);
    }

    void add(const std::string& description)
    {
        GError* error = nullptr;
        ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, description.c_str(), &error))
            << (error != nullptr ? error->message : "");
    }

    UMockdevTestbed* testbed = nullptr;
};

TEST_F(DiscoveryTest, ListsTheUsbAdaptersThenTheUartsThatHaveAPort)
{
    const DeviceScan scan = scan_serial_devices();
    struct Listed {
        std::string node, stable_path, description;
    };
    const std::vector<Listed> expected = {
        {"/dev/ttyACM0", "", "Arduino SA Uno (CDC ACM), serial 8573"},
        {"/dev/ttyUSB2", ftdi_by_id, "FTDI FT232R USB UART, serial A12345"},
        {"/dev/ttyUSB10", "", "USB serial adapter 1a86:7523"},
        {"/dev/ttyS0", "", "built-in serial port"},
    };
    ASSERT_EQ(scan.devices.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].node);
        EXPECT_EQ(scan.devices[index].node, expected[index].node);
        EXPECT_EQ(scan.devices[index].stable_path, expected[index].stable_path);
        EXPECT_EQ(scan.devices[index].description, expected[index].description);
    }
    EXPECT_EQ(scan.devices[1].saved_path(), ftdi_by_id);
    EXPECT_EQ(scan.devices[0].saved_path(), "/dev/ttyACM0");
}

TEST_F(DiscoveryTest, AnEmptyTtySNameAndVirtualTerminalsAreNotPresent)
{
    const DeviceScan scan = scan_serial_devices();
    struct Case {
        std::string path;
        bool present;
        std::string found;  // the listed node it opens, or empty
    } const cases[] = {
        {"/dev/ttyS0", true, "/dev/ttyS0"},
        {"/dev/ttyS1", false, ""},
        {ftdi_by_id, true, "/dev/ttyUSB2"},
        {"/dev/ttyUSB3", false, ""},
        {"/dev/ptmx", true, ""},  // any device named on purpose still opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(scan.present(c.path), c.present);
        const SerialDevice* device = scan.find(c.path);
        EXPECT_EQ(device != nullptr ? device->node : std::string(), c.found);
    }
}

// Pulled out and put back in another socket, the adapter comes back as
// another ttyUSB; its by-id path finds it there.
TEST_F(DiscoveryTest, AnAdapterPluggedBackAsAnotherTtyUsbIsFoundByItsById)
{
    umockdev_testbed_remove_device(testbed, "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2");
    // udev takes the link away with the device.
    gchar* root = umockdev_testbed_get_root_dir(testbed);
    std::filesystem::remove(std::string(root) + ftdi_by_id);
    g_free(root);
    const DeviceScan pulled = scan_serial_devices();
    EXPECT_FALSE(pulled.present(ftdi_by_id));
    EXPECT_EQ(pulled.devices.size(), 3u);

    add(ftdi_adapter("1-5", "ttyUSB5", 5));
    const DeviceScan back = scan_serial_devices();
    const SerialDevice* adapter = back.find(ftdi_by_id);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->node, "/dev/ttyUSB5");
    EXPECT_EQ(adapter->stable_path, ftdi_by_id);
}

}  // namespace
