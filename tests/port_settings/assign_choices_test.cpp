// What Assign Devices offers for a COM port, what it selects, and what OK
// saves.
#include <cstdlib>

#include <gtest/gtest.h>

#include "assign_choices.h"
#include "listed_devices.h"

namespace {

std::vector<std::string> labels_of(const AssignChoice& choice)
{
    std::vector<std::string> labels;
    for (const AssignOption& option : choice.options)
        labels.push_back(option.label);
    return labels;
}

// The labels expected from listed_devices(), in the order offered. The default comes before them
// as option 0, so ttyUSB0 is option 1 and ttyACM0 option 3.
const std::vector<std::string> devices_offered = {
    "/dev/ttyUSB0  FTDI FT232R USB UART, serial A12345",
    "/dev/ttyUSB1  Prolific USB-Serial Controller",
    "/dev/ttyACM0  Arduino Uno, serial 8573",
    "/dev/ttyS0  built-in serial port",
};

TEST(AssignChoices, TheDefaultThenEveryDeviceWithTheSavedOneSelected)
{
    // A value left in the environment would lock the port and replace its options.
    unsetenv("QUORVEX_COM7");
    const DeviceScan scan = listed_devices();
    struct Case {
        std::string saved;
        std::size_t selected;
        std::string saved_on_ok;  // a by-id link is kept in place of the node
    } const cases[] = {
        {"", 0, ""},
        {ftdi_by_id, 1, ftdi_by_id},
        {"/dev/ttyUSB0", 1, ftdi_by_id},
        {"/dev/ttyACM0", 3, "/dev/ttyACM0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        PortAssignments saved;
        // Assignments are indexed from 0, so COM7 is device[6].
        saved.device[6] = c.saved;
        const std::array<AssignChoice, 9> choices = assign_choices(saved, scan);
        const AssignChoice& choice = choices[6];
        // Whether this machine has a UART at ttyS6 is its own affair.
        const std::vector<std::string> labels = labels_of(choice);
        ASSERT_EQ(labels.size(), devices_offered.size() + 1);
        EXPECT_EQ(labels[0].rfind("default: /dev/ttyS6", 0), 0u) << labels[0];
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.end()), devices_offered);
        EXPECT_EQ(choice.selected, c.selected);
        EXPECT_FALSE(choice.locked);

        // chosen_assignments takes one option index for each of the nine ports. Handing back the
        // indexes preselected by assign_choices is the same as pressing OK without a change.
        std::array<std::size_t, 9> selected{};
        for (std::size_t index = 0; index < 9; ++index)
            selected[index] = choices[index].selected;
        EXPECT_EQ(chosen_assignments(choices, selected).device[6], c.saved_on_ok);
    }
}

// An adapter pulled out keeps its place until the technician picks another.
TEST(AssignChoices, ASavedDeviceNotPresentStaysOfferedAndSelected)
{
    unsetenv("QUORVEX_COM2");
    const std::string gone = "/dev/serial/by-id/usb-FTDI_gone-if00-port0";
    // The saved path isn't among the listed devices, so it is added after them: the default, four
    // devices and this one make six options, with index 5 selected.
    const AssignChoice choice = assign_choice('2', {gone, RouteSource::settings}, gone, listed_devices());
    ASSERT_EQ(choice.options.size(), devices_offered.size() + 2);
    EXPECT_EQ(choice.options.back().label, gone + "  (not present)");
    EXPECT_EQ(choice.selected, choice.options.size() - 1);
    EXPECT_EQ(choice.options.back().saved, gone);
    EXPECT_EQ(choice.options.front().saved, "");  // the default clears it
}

TEST(AssignChoices, APortSetByTheEnvironmentIsShownAndKeepsItsSavedDevice)
{
    setenv("QUORVEX_COM3", "/tmp/unit", 1);
    PortAssignments saved;
    saved.device[2] = "/dev/ttyUSB1";
    const std::array<AssignChoice, 9> choices = assign_choices(saved, listed_devices());
    // The choices are already built, so the variable can go now, before a failed check could leave
    // it set for later tests.
    unsetenv("QUORVEX_COM3");
    const AssignChoice& choice = choices[2];
    EXPECT_TRUE(choice.locked);
    EXPECT_EQ(labels_of(choice), std::vector<std::string>{"/tmp/unit  (set by QUORVEX_COM3 in the environment)"});
    std::array<std::size_t, 9> selected{};
    // The only option is index 0, the path from the environment, yet OK keeps the saved ttyUSB1.
    // The environment's path must not end up in the settings.
    EXPECT_EQ(chosen_assignments(choices, selected).device[2], "/dev/ttyUSB1");
}

}  // namespace
