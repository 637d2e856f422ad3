// MyFrame: Port > Assign Devices, also reached from the port choice. The
// choices are saved in the settings file; the next open uses them.
#include <wx/msgdlg.h>

#include "assign_dialog.h"
#include "my_frame.h"
#include "note_book.h"
#include "settings_file.h"
#include "system_text.h"

void MyFrame::OnAssignDevices(wxCommandEvent&)
{
    assign_devices(this);
}

bool MyFrame::assign_devices(wxWindow* parent)
{
    const PortAssignments shown = load_port_assignments();
    AssignDevicesDialog dialog(parent, assign_choices(shown, scan_serial_devices()), settings_file_path());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Only the ports changed here are saved over what the file holds now:
    // another window of the program may have saved its own meanwhile.
    const PortAssignments chosen = dialog.chosen();
    PortAssignments saved = load_port_assignments();
    for (std::size_t port = 0; port < saved.device.size(); ++port) {
        if (chosen.device[port] != shown.device[port])
            saved.device[port] = chosen.device[port];
    }
    std::string error;
    if (!save_port_assignments(saved, &error)) {
        wxMessageBox("The COM port assignments were not saved:\n" + system_text(error), "Assign Devices",
                     wxOK | wxICON_ERROR, parent);
        return false;
    }
    nbook->spy_append("// COM port assignments saved (will take effect on next open)");
    return true;
}
