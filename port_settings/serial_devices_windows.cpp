#include "serial_devices.h"

// initguid.h before the headers of the Ports class and the COM port
// interface: their GUIDs are then defined here, not only declared.
#include <windows.h>
#include <initguid.h>
#include <cfgmgr32.h>
#include <devguid.h>
#include <setupapi.h>
#include <winioctl.h>

#include "device_names.h"
#include "windows_ports.h"
#include "windows_text.h"

namespace {

const std::string device_namespace = "\\\\.\\";

// The device instance path of `instance`, then its parent's and so on up,
// short of the tree's root: a USB serial number sits in an ancestor's path
// when the port's driver names the device itself (FTDIBUS\...).
std::vector<std::string> instance_paths(DEVINST instance)
{
    std::vector<std::string> paths;
    for (DEVINST at = instance;;) {
        wchar_t id[MAX_DEVICE_ID_LEN + 1] = L"";
        if (CM_Get_Device_IDW(at, id, MAX_DEVICE_ID_LEN + 1, 0) != CR_SUCCESS)
            break;
        paths.push_back(utf8_text(id));
        DEVINST parent = 0;
        if (CM_Get_Parent(&parent, at, 0) != CR_SUCCESS || paths.size() == 16)
            break;
        at = parent;
    }
    if (!paths.empty() && paths.back().rfind("HTREE\\ROOT", 0) == 0)
        paths.pop_back();
    return paths;
}

std::string text_property(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property)
{
    wchar_t text[512] = L"";
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, device, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr) ||
        type != REG_SZ)
        return std::string();
    return utf8_text(text);
}

// A REG_SZ value of an open key; empty when it has none.
std::string text_value(HKEY key, const wchar_t* name)
{
    wchar_t text[256] = L"";
    DWORD type = 0;
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::string();
    return utf8_text(text);
}

// The COM port name its driver gave the device: "PortName" in the device's
// own registry key.
std::string port_name(HDEVINFO set, SP_DEVINFO_DATA* device)
{
    const HKEY key = SetupDiOpenDevRegKey(set, device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return std::string();
    const std::string name = text_value(key, L"PortName");
    RegCloseKey(key);
    return name;
}

// The devices present that offer a COM port's interface (a USB modem's
// port, say), then those of the Ports class.
std::vector<PortRecord> setupapi_ports()
{
    std::vector<PortRecord> ports;
    const struct {
        const GUID* guid;
        DWORD flags;
    } sets[] = {
        {&GUID_DEVINTERFACE_COMPORT, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE},
        {&GUID_DEVCLASS_PORTS, DIGCF_PRESENT},
    };
    for (const auto& which : sets) {
        const HDEVINFO set = SetupDiGetClassDevsW(which.guid, nullptr, nullptr, which.flags);
        if (set == INVALID_HANDLE_VALUE)
            continue;
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
            PortRecord port;
            port.port_name = port_name(set, &device);
            port.instance_paths = instance_paths(device.DevInst);
            port.friendly_name = text_property(set, &device, SPDRP_FRIENDLYNAME);
            if (port.friendly_name.empty())
                port.friendly_name = text_property(set, &device, SPDRP_DEVICEDESC);
            ports.push_back(port);
        }
        SetupDiDestroyDeviceInfoList(set);
    }
    return ports;
}

// The registry's map of the serial ports whose drivers run now:
// "\Device\Serial0" = "COM1".
std::vector<PortRecord> serialcomm_ports()
{
    std::vector<PortRecord> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = L"";
        DWORD name_length = 255;
        wchar_t data[64] = L"";
        DWORD data_size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS status =
            RegEnumValueW(key, index, name, &name_length, nullptr, &type, reinterpret_cast<BYTE*>(data), &data_size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        ports.push_back({utf8_text(data), {}, std::string(), utf8_text(name)});
    }
    RegCloseKey(key);
    return ports;
}

}  // namespace

DeviceScan scan_serial_devices()
{
    std::vector<PortRecord> listed = setupapi_ports();
    for (PortRecord& port : listed)
        port.kernel_device = device_identity(port.port_name);
    return ports_scan(listed, serialcomm_ports());
}

// Only a name of the \\.\ namespace (COM7 is one) stands for a device: what
// the system says a drive or a file stands for is no device's identity.
std::string device_identity(const std::string& path)
{
    const std::string key = device_name_key(path);
    if (key.rfind(device_namespace, 0) != 0)
        return std::string();
    const std::string name = key.substr(device_namespace.size());
    if (name.empty() || name.find_first_of("\\/") != std::string::npos)
        return std::string();
    wchar_t target[1024] = L"";
    if (QueryDosDeviceW(wide_text(name).c_str(), target, 1024) == 0)
        return std::string();
    return utf8_text(target);
}

std::string device_to_open(const std::string& saved)
{
    if (const std::string port = com_port_name(saved); !port.empty())
        return device_namespace + port;
    if (saved.rfind(device_namespace, 0) == 0)
        return saved;
    return scan_serial_devices().path_to_open(saved);
}
