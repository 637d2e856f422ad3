#include "system_windows.h"

#include <wx/toplevel.h>

// On GTK the progress dialogs, message boxes and number prompts are the
// toolkit's own windows, listed with them. GTK's print dialog is not, and is
// found on the X display by its title.
std::vector<wxString> system_window_titles()
{
    return {};
}

wxString keyboard_window_title()
{
    for (wxWindow* top : wxTopLevelWindows) {
        auto* window = dynamic_cast<wxTopLevelWindow*>(top);
        if (window != nullptr && window->IsShown() && window->IsEnabled() && window->IsActive())
            return window->GetTitle();
    }
    return wxEmptyString;
}

// GTK's menus are popup windows of their own, which the toolkit does not
// report; the menu bar never takes keys after a command's key.
wxString menu_window_title()
{
    return wxEmptyString;
}
