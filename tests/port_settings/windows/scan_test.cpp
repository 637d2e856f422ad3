// Windows: the COM ports the system itself lists, through SetupAPI and the
// registry's SERIALCOMM map. The test registers ports of its own in the
// Ports class, as a driver's installer would (no hardware behind them), so
// it needs the rights to change the machine's device list: it runs under
// Wine, whose own COM ports SetupAPI does not list.
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "com_routes.h"
#include "port_listing.h"
#include "scratch_app_data.h"
#include "settings_file.h"

namespace {

const std::string adapter_a = "USB\\VID_0403&PID_6001\\A12345";
const std::string adapter_b = "USB\\VID_0403&PID_6001\\B67890";
const std::string uart = "ACPI\\PNP0501\\7";
const wchar_t* const serialcomm = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Gives the registered device `instance` the COM port `port`: its name in
// Device Manager and the PortName of its registry key, as its driver does
// when it starts. False when the device is not registered.
bool name_port(const std::string& instance, const std::string& port, const std::string& friendly)
{
    const HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    bool named = SetupDiOpenDeviceInfoW(set, wide_text(instance).c_str(), nullptr, 0, &device);
    if (named) {
        const std::wstring name = wide_text(friendly);
        named = SetupDiSetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME,
                                                  reinterpret_cast<const BYTE*>(name.c_str()),
                                                  static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
        const HKEY key = SetupDiCreateDevRegKeyW(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
        const std::wstring value = wide_text(port);
        named = named && key != INVALID_HANDLE_VALUE &&
                RegSetValueExW(key, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        if (key != INVALID_HANDLE_VALUE)
            RegCloseKey(key);
    }
    SetupDiDestroyDeviceInfoList(set);
    return named;
}

bool register_device(const std::string& instance)
{
    const HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    const bool made = SetupDiCreateDeviceInfoW(set, wide_text(instance).c_str(), &GUID_DEVCLASS_PORTS, nullptr,
                                               nullptr, 0, &device) &&
                      SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr);
    SetupDiDestroyDeviceInfoList(set);
    return made;
}

// Takes the device out of the system's list, as unplugging it does; false
// when it was not there.
bool remove_device(const std::string& instance)
{
    const HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    const bool removed = SetupDiOpenDeviceInfoW(set, wide_text(instance).c_str(), nullptr, 0, &device) &&
                         SetupDiRemoveDevice(set, &device);
    SetupDiDestroyDeviceInfoList(set);
    return removed;
}

void map_port(const std::wstring& kernel_device, const std::wstring& port)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, serialcomm, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, kernel_device.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                   static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void unmap_port(const std::wstring& kernel_device)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, serialcomm, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, kernel_device.c_str());
        RegCloseKey(key);
    }
}

// Two adapters of one make at COM7 and COM8, a UART at COM2, and a port at
// COM44 only the SERIALCOMM map knows; COM7 is in that map too.
class WindowsScan : public testing::Test {
protected:
    void SetUp() override
    {
        TearDown();  // what a run that crashed left behind
        for (const auto& [instance, port, friendly] : {std::tuple{adapter_a, "COM7", "USB Serial Port (COM7)"},
                                                       std::tuple{adapter_b, "COM8", "USB Serial Port (COM8)"},
                                                       std::tuple{uart, "COM2", "Communications Port (COM2)"}}) {
            ASSERT_TRUE(register_device(instance)) << instance << ": " << GetLastError();
            ASSERT_TRUE(name_port(instance, port, friendly)) << instance << ": " << GetLastError();
        }
        map_port(L"\\Device\\QuorvexTest44", L"COM44");
        map_port(L"\\Device\\QuorvexTestVCP0", L"COM7");
        for (char digit = '1'; digit <= '9'; ++digit)
            set_variable(std::string("QUORVEX_COM") + digit, "");
    }
    void TearDown() override
    {
        for (const std::string& instance : {adapter_a, adapter_b, uart})
            remove_device(instance);
        unmap_port(L"\\Device\\QuorvexTest44");
        unmap_port(L"\\Device\\QuorvexTestVCP0");
    }

    ScratchAppData app_data;
};

TEST_F(WindowsScan, ListsThePortsWithTheirNamesAndSerialNumbersUsbAdaptersFirst)
{
    const DeviceScan scan = scan_serial_devices();
    // The machine's own ports may be listed among them.
    std::vector<const SerialDevice*> ours;
    for (const SerialDevice& device : scan.devices) {
        for (const char* port : {"\\\\.\\COM7", "\\\\.\\COM8", "\\\\.\\COM2", "\\\\.\\COM44"}) {
            if (device.node == port)
                ours.push_back(&device);
        }
    }
    const struct {
        std::string node, stable_path, description;
    } expected[] = {
        {"\\\\.\\COM7", adapter_a, "USB Serial Port (COM7), serial A12345"},
        {"\\\\.\\COM8", adapter_b, "USB Serial Port (COM8), serial B67890"},
        {"\\\\.\\COM2", uart, "Communications Port (COM2)"},
        {"\\\\.\\COM44", "", "serial port \\Device\\QuorvexTest44"},
    };
    ASSERT_EQ(ours.size(), std::size(expected));
    for (std::size_t index = 0; index < ours.size(); ++index) {
        SCOPED_TRACE(expected[index].node);
        EXPECT_EQ(ours[index]->node, expected[index].node);
        EXPECT_EQ(ours[index]->stable_path, expected[index].stable_path);
        EXPECT_EQ(ours[index]->description, expected[index].description);
    }
    EXPECT_EQ(scan.find("com44"), ours[3]);
    EXPECT_EQ(scan.find(adapter_b), ours[1]);
}

// Plugged into another USB socket, the adapter comes back as another COM
// port; the port assigned to it opens it there, and the identical adapter
// beside it stays on its own port.
TEST_F(WindowsScan, AnAssignedAdapterIsOpenedWhereverItIsNow)
{
    PortAssignments assignments;
    assignments.device[2] = adapter_a;
    assignments.device[3] = adapter_b;
    std::string error;
    ASSERT_TRUE(save_port_assignments(assignments, &error)) << error;
    EXPECT_EQ(com_device_path('3'), "\\\\.\\COM7");
    EXPECT_EQ(com_device_path('4'), "\\\\.\\COM8");

    ASSERT_TRUE(name_port(adapter_a, "COM9", "USB Serial Port (COM9)"));
    EXPECT_EQ(com_device_path('3'), "\\\\.\\COM9");
    EXPECT_EQ(com_device_path('4'), "\\\\.\\COM8");
    const std::array<std::string, 9> rows = port_choice_rows(com_routes(load_port_assignments()), scan_serial_devices());
    EXPECT_EQ(rows[2], "3  \\\\.\\COM9  USB Serial Port (COM9), serial A12345");
    EXPECT_EQ(rows[3], "4  \\\\.\\COM8  USB Serial Port (COM8), serial B67890");

    // Unplugged: the assignment stays, and the open finds no port.
    ASSERT_TRUE(remove_device(adapter_a));
    EXPECT_EQ(com_device_path('3'), adapter_a);
    EXPECT_EQ(port_row_text('3', com_route('3', load_port_assignments()), scan_serial_devices()),
              "3  " + adapter_a + "  (not present)");
}

}  // namespace
