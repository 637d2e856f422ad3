// The port choice's rows and Port > Assign Devices: what each COM port opens
// as the window shows it, the settings file the dialog writes, and a port
// assigned only there reaching the unit.
#include <filesystem>
#include <fstream>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include "assign_dialog.h"
#include "file_text.h"
#include "ids.h"
#include "my_frame.h"
#include "port_choice_dialog.h"
#include "serial.h"
#include "settings_file.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string gone_adapter = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_GONE-if00-port0";

std::vector<std::string> rows_of(wxDialog& dialog)
{
    std::vector<std::string> rows;
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* list = dynamic_cast<wxListBox*>(child)) {
            for (unsigned row = 0; row < list->GetCount(); ++row)
                rows.push_back(list->GetString(row).utf8_string());
        }
    }
    return rows;
}

std::vector<std::string> labels_of(const wxChoice& picker)
{
    std::vector<std::string> labels;
    for (unsigned option = 0; option < picker.GetCount(); ++option)
        labels.push_back(picker.GetString(option).utf8_string());
    return labels;
}

// COM3 is the scripted unit's by the environment, as in every window test;
// the settings file is the test's to write.
class PortChoiceTest : public WindowTest {
protected:
    void TearDown() override
    {
        WindowTest::TearDown();
        fs::remove(settings_file_path());
        unsetenv("QUORVEX_COM2");
    }

    void save_settings(const std::string& text)
    {
        fs::create_directories(fs::path(settings_file_path()).parent_path());
        std::ofstream(settings_file_path(), std::ios::binary) << text;
    }

    std::string unit_device() { return unit.with([](ScriptedUnit& u) { return u.line().device(); }); }

    // Opens the window, whose dialogs are already expected, and waits until
    // it has read the unit's setup.
    void open_and_connect()
    {
        open_window();
        ASSERT_TRUE(pump_until([this] { return window_gone() || link().got_msg_type(SerialThread::msg_SETUP2); }));
        ASSERT_FALSE(window_gone()) << dialogs.describe();
    }
};

TEST_F(PortChoiceTest, EachRowTellsWhatItsPortOpensAndAPortSavedOnlyInTheFileReachesTheUnit)
{
    unsetenv("QUORVEX_COM2");
    save_settings("[Ports]\nCOM1=" + gone_adapter + "\nCOM2=" + unit_device() + "\n");
    std::vector<std::string> rows;
    dialogs.expect([&](wxDialog& dialog) {
        rows = rows_of(dialog);
        dynamic_cast<wxSingleChoiceDialog&>(dialog).SetSelection(1);
        return wxID_OK;
    });
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    open_and_connect();

    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "1  " + gone_adapter + "  (not present)");
    EXPECT_EQ(rows[1], "2  " + unit_device());  // the settings file's
    EXPECT_EQ(rows[2], "3  " + unit_device());  // the environment's
    for (std::size_t row = 3; row < rows.size(); ++row) {
        const std::string start = std::to_string(row + 1) + "  /dev/ttyS" + std::to_string(row);
        EXPECT_EQ(rows[row].rfind(start, 0), 0u) << rows[row];
    }
    EXPECT_EQ(win->connect_port(), '2');
    EXPECT_EQ(unit.commands().front(), "~~~~~~~~~~~~~~~~~~~~~~~~~?");
}

// At the first start no COM port may reach the adapter, and the menus are
// behind the port choice: its Assign Devices button saves, and the rows
// show the new assignment at once.
TEST_F(PortChoiceTest, AssignDevicesFromThePortChoiceSavesAndItsRowsFollow)
{
    save_settings("[Ports]\nCOM1=" + gone_adapter + "\n");
    std::vector<std::string> rows_before, rows_after;
    dialogs.expect([&](wxDialog& dialog) {
        dialog.CallAfter([&] {
            rows_before = rows_of(dialog);
            wxWindow* button = dialog.FindWindow(ID_ASSIGN_DEVICES);
            ASSERT_NE(button, nullptr);
            wxCommandEvent press(wxEVT_BUTTON, ID_ASSIGN_DEVICES);
            press.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(press);
            rows_after = rows_of(dialog);
            dynamic_cast<wxSingleChoiceDialog&>(dialog).SetSelection(2);
            dialog.EndModal(wxID_OK);
        });
        return wxID_NONE;
    });
    dialogs.expect([](wxDialog& dialog) {
        dynamic_cast<AssignDevicesDialog&>(dialog).picker('1')->SetSelection(0);  // back to the default
        return wxID_OK;
    });
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    open_and_connect();

    ASSERT_EQ(dialogs.seen().size(), 3u);
    EXPECT_EQ(dialogs.seen()[1].kind, "assign");
    EXPECT_EQ(dialogs.seen()[1].title, "Assign Devices");
    ASSERT_EQ(rows_before.size(), 9u);
    ASSERT_EQ(rows_after.size(), 9u);
    EXPECT_EQ(rows_before[0], "1  " + gone_adapter + "  (not present)");
    EXPECT_EQ(rows_after[0].rfind("1  /dev/ttyS0", 0), 0u) << rows_after[0];
    EXPECT_EQ(read_file(settings_file_path()).find("COM1="), std::string::npos);
    EXPECT_NE(spy().find("// COM port assignments saved (will take effect on next open)"), std::string::npos);
    EXPECT_EQ(win->connect_port(), '3');
}

TEST_F(PortChoiceTest, AssignDevicesSavesOnOkAndChangesNothingOnCancel)
{
    // By hand, not as the program writes it; COM3 is also set by the
    // environment, which comes first.
    const std::string by_hand = "# mine\n[Ports]\nCOM1 = " + gone_adapter + "\nCOM3=/dev/ttyUSB9\n";
    save_settings(by_hand);
    connect();

    dialogs.expect(DialogScript::cancel());
    give(ID_ASSIGN_DEVICES);
    EXPECT_EQ(read_file(settings_file_path()), by_hand);

    std::vector<std::string> com1_options, com3_options;
    int com1_selected = -1;
    bool com3_enabled = true;
    dialogs.expect([&](wxDialog& dialog) {
        auto& assign = dynamic_cast<AssignDevicesDialog&>(dialog);
        com1_options = labels_of(*assign.picker('1'));
        com1_selected = assign.picker('1')->GetSelection();
        com3_options = labels_of(*assign.picker('3'));
        com3_enabled = assign.picker('3')->IsEnabled();
        return wxID_OK;
    });
    give(ID_ASSIGN_DEVICES);

    // The adapter pulled out keeps its assignment; the default comes first.
    ASSERT_FALSE(com1_options.empty());
    EXPECT_EQ(com1_options[0].rfind("default: /dev/ttyS0", 0), 0u) << com1_options[0];
    EXPECT_EQ(com1_options.back(), gone_adapter + "  (not present)");
    EXPECT_EQ(com1_selected, static_cast<int>(com1_options.size()) - 1);
    EXPECT_EQ(com3_options,
              std::vector<std::string>{unit_device() + "  (set by QUORVEX_COM3 in the environment)"});
    EXPECT_FALSE(com3_enabled);
    PortAssignments kept;
    kept.device[0] = gone_adapter;
    kept.device[2] = "/dev/ttyUSB9";
    EXPECT_EQ(read_file(settings_file_path()), format_port_assignments(kept));

    // Another window of the program saves COM5 while this one's dialog is
    // open: OK saves only the port changed here, over what the file holds.
    dialogs.expect([&](wxDialog& dialog) {
        PortAssignments other = kept;
        other.device[4] = "/dev/ttyUSB7";
        save_settings(format_port_assignments(other));
        dynamic_cast<AssignDevicesDialog&>(dialog).picker('1')->SetSelection(0);  // back to the default
        return wxID_OK;
    });
    give(ID_ASSIGN_DEVICES);
    PortAssignments both;
    both.device[2] = "/dev/ttyUSB9";
    both.device[4] = "/dev/ttyUSB7";
    EXPECT_EQ(read_file(settings_file_path()), format_port_assignments(both));
}

TEST_F(PortChoiceTest, AnAssignmentThatCannotBeSavedIsSaidInABox)
{
    connect();
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const std::string blocker = config + "/not-a-folder";
    std::ofstream(blocker) << "";
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::ok());
    give(ID_ASSIGN_DEVICES);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::remove(blocker);

    ASSERT_EQ(dialogs.seen().size(), 4u);
    const SeenDialog& box = dialogs.seen().back();
    EXPECT_EQ(box.title, "Assign Devices");
    EXPECT_EQ(box.message, "The COM port assignments were not saved:\n" + blocker + ": not a folder");
    EXPECT_EQ(box.style & wxICON_MASK, wxICON_ERROR);
    EXPECT_EQ(spy().find("assignments saved"), std::string::npos);
}

// The dialog shows what it is given, and tells what was picked.
TEST_F(PortChoiceTest, AssignDialogShowsItsChoicesAndTellsThePicks)
{
    std::array<AssignChoice, 9> choices;
    for (AssignChoice& choice : choices)
        choice.options = {{"default", ""}};
    choices[1].options.push_back({"/dev/ttyUSB0  FTDI FT232R USB UART, serial A12345",
                                  "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0"});
    choices[4] = {{{"/tmp/unit  (set by QUORVEX_COM5 in the environment)", "/dev/ttyACM0"}}, 0, true};
    AssignDevicesDialog dialog(nullptr, choices, "/home/technician/.config/quorvex/quorvex.conf");

    EXPECT_EQ(dialog.GetTitle(), "Assign Devices");
    for (char digit = '1'; digit <= '9'; ++digit) {
        wxChoice* picker = dialog.picker(digit);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetName(), wxString("COM") + digit);
        EXPECT_EQ(picker->GetSelection(), 0);
        EXPECT_EQ(picker->IsEnabled(), digit != '5');
    }
    EXPECT_EQ(labels_of(*dialog.picker('2')),
              (std::vector<std::string>{"default", "/dev/ttyUSB0  FTDI FT232R USB UART, serial A12345"}));
    dialog.picker('2')->SetSelection(1);
    PortAssignments expected;
    expected.device[1] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    expected.device[4] = "/dev/ttyACM0";
    EXPECT_EQ(dialog.chosen().device, expected.device);
}

}  // namespace

namespace {

// Assign Devices from the port choice may make a row longer (an adapter's
// maker, model and serial number): the dialog grows so that it is read whole.
TEST_F(PortChoiceTest, ARowMadeLongerByAnAssignmentIsShownWhole)
{
    const std::string adapter_row = "3  /dev/ttyUSB0  FTDI FT232R USB UART, serial A12345, in the left socket";
    bool assigned = false;
    const auto rows = [&] {
        wxArrayString now;
        for (char digit = '1'; digit <= '9'; ++digit)
            now.Add(wxString(digit) + "  /dev/ttyS" + wxString(static_cast<char>(digit - 1)) + "  (not present)");
        if (assigned)
            now[2] = adapter_row;
        return now;
    };
    PortChoiceDialog choice(nullptr, "Select the COM port", "Select COM Port", rows, [&](wxWindow*) {
        assigned = true;
        return true;
    });
    wxWindow* button = choice.FindWindow(ID_ASSIGN_DEVICES);
    ASSERT_NE(button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, ID_ASSIGN_DEVICES);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);

    wxListBox* list = nullptr;
    for (wxWindow* child : choice.GetChildren()) {
        if (auto* found = dynamic_cast<wxListBox*>(child))
            list = found;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetString(2).utf8_string(), adapter_row);
    EXPECT_GE(list->GetClientSize().x, list->GetTextExtent(adapter_row).x);
}

}  // namespace

namespace {

// Tab goes from the rows to Assign Devices, which stands between them and
// the OK and Cancel buttons.
TEST_F(PortChoiceTest, TabGoesFromTheRowsToAssignDevices)
{
    PortChoiceDialog choice(nullptr, "Select the COM port", "Select COM Port",
                            [] { return wxArrayString(9, std::vector<wxString>(9, "row").data()); },
                            [](wxWindow*) { return false; });
    wxListBox* list = nullptr;
    for (wxWindow* child : choice.GetChildren()) {
        if (auto* found = dynamic_cast<wxListBox*>(child))
            list = found;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetNextSibling(), nullptr);
    EXPECT_EQ(list->GetNextSibling()->GetId(), ID_ASSIGN_DEVICES);
}

}  // namespace
