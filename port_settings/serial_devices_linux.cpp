/*
 * Asks libudev for the devices of the tty subsystem and sorts them three ways: USB adapters,
 * built-in ports, and names without hardware. A tty must first have a device node, then pass
 * has_hardware, before its link and description are gathered. Identities have one "major:minor"
 * form, whether stat or udev supplied the number, so a path looked up later compares equal to a
 * scanned device. Nothing is kept between calls: each scan opens and releases its own udev
 * context.
 */
#include "serial_devices.h"

#include <cstdlib>
#include <libudev.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>

#include "printable.h"

namespace {

const std::string by_id_folder = "/dev/serial/by-id/";

// udev answers null for a property or attribute the device lacks, and a std::string must not be
// built from null.
std::string text_of(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

std::string number_text(dev_t number)
{
    return std::to_string(major(number)) + ":" + std::to_string(minor(number));
}

// The /dev/serial/by-id link udev made for the device; empty when none.
std::string by_id_link(udev_device* device)
{
    // DEVLINKS holds the links in one string, separated by spaces.
    const std::string links = text_of(udev_device_get_property_value(device, "DEVLINKS"));
    std::size_t start = links.find(by_id_folder);
    if (start == std::string::npos)
        return std::string();
    // When the link is the last one, find gives npos, and npos - start is still longer than what
    // remains, so substr stops at the end of the string.
    return links.substr(start, links.find(' ', start) - start);
}

// Virtual terminals, the console and ptmx have no parent device; the 8250
// driver keeps ttyS names whose UART type is 0 (none found there).
bool has_hardware(udev_device* device)
{
    if (udev_device_get_parent(device) == nullptr)
        return false;
    // Only a type that is present and reads as 0 rules the port out. A driver that has no such
    // attribute counts as having hardware.
    const char* uart_type = udev_device_get_sysattr_value(device, "type");
    return uart_type == nullptr || std::strtol(uart_type, nullptr, 10) != 0;
}

// Maker, model and serial number as the adapter reports them, else as the
// USB database names its ids.
std::string usb_description(udev_device* device, udev_device* usb)
{
    // An empty first text gives way to the second just as a missing one does; when both are
    // missing the result is empty.
    const auto either = [](const char* first, const char* second) {
        return text_of(first != nullptr && *first != '\0' ? first : second);
    };
    const std::string maker = either(udev_device_get_sysattr_value(usb, "manufacturer"),
                                     udev_device_get_property_value(device, "ID_VENDOR_FROM_DATABASE"));
    const std::string model = either(udev_device_get_sysattr_value(usb, "product"),
                                     udev_device_get_property_value(device, "ID_MODEL_FROM_DATABASE"));
    const std::string serial = either(udev_device_get_sysattr_value(usb, "serial"),
                                      udev_device_get_property_value(device, "ID_SERIAL_SHORT"));
    std::string description = maker + (maker.empty() || model.empty() ? "" : " ") + model;
    // With neither maker nor model known, the ids stand in: "USB serial adapter 0403:6001".
    if (description.empty())
        description = "USB serial adapter " + text_of(udev_device_get_sysattr_value(usb, "idVendor")) + ":" +
                      text_of(udev_device_get_sysattr_value(usb, "idProduct"));
    if (!serial.empty())
        description += ", serial " + serial;
    return printable_text(description);
}

}  // namespace

DeviceScan scan_serial_devices()
{
    DeviceScan scan;
    // Declared before the listing and the devices made from it, so it is released after them.
    std::unique_ptr<udev, udev* (*)(udev*)> context(udev_new(), udev_unref);
    if (!context)
        return scan;
    std::unique_ptr<udev_enumerate, udev_enumerate* (*)(udev_enumerate*)> listing(
        udev_enumerate_new(context.get()), udev_enumerate_unref);
    if (!listing || udev_enumerate_add_match_subsystem(listing.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(listing.get()) < 0)
        return scan;

    std::vector<SerialDevice> usb_adapters;
    std::vector<SerialDevice> built_in;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(listing.get()))
    {
        std::unique_ptr<udev_device, udev_device* (*)(udev_device*)> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)), udev_device_unref);
        // The device may have been unplugged since the enumeration, which leaves no device object
        // here; a tty without a node cannot be opened, so it is skipped too.
        const char* node = device ? udev_device_get_devnode(device.get()) : nullptr;
        if (node == nullptr)
            continue;
        SerialDevice found;
        found.node = node;
        found.identity = device_identity(found.node);
        // When stat cannot reach the node, udev's own number still identifies the device; 0 means
        // udev has none.
        if (const dev_t number = udev_device_get_devnum(device.get()); found.identity.empty() && number != 0)
            found.identity = number_text(number);
        if (!has_hardware(device.get())) {
            // Only a tty with a parent is recorded as an empty name. One without a parent, such as
            // a virtual terminal, is left off both lists.
            if (udev_device_get_parent(device.get()) != nullptr)
                scan.empty_names.push_back(found.identity);
            continue;
        }
        found.stable_path = by_id_link(device.get());
        // Searches all the ancestors, because the attributes read for the description belong to
        // the USB device, not to the interface or port between it and the tty. The child owns the
        // returned pointer, so it is not released here.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
        found.description = usb != nullptr ? usb_description(device.get(), usb) : "built-in serial port";
        (usb != nullptr ? usb_adapters : built_in).push_back(found);
    }
    scan.devices = listing_order(std::move(usb_adapters), std::move(built_in));
    return scan;
}

std::string device_identity(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a by-id link and its node give the same number. Other kinds of file
    // are refused because st_rdev means nothing for them.
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::string();
    return number_text(info.st_rdev);
}

std::string device_to_open(const std::string& saved)
{
    return saved;
}
