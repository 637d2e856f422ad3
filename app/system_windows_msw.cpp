#include "system_windows.h"

#include <iterator>
#include <set>

#include <wx/toplevel.h>
#include <windows.h>

namespace {

bool is_ours(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

wxString title_of(HWND window)
{
    wchar_t title[256] = {};
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    return title;
}

struct Search {
    std::set<HWND> toolkit_windows;
    std::vector<wxString> titles;
};

BOOL CALLBACK take_window(HWND window, LPARAM found)
{
    auto& search = *reinterpret_cast<Search*>(found);
    if (is_ours(window) && IsWindowVisible(window) && search.toolkit_windows.count(window) == 0)
        search.titles.push_back(title_of(window));
    return TRUE;
}

}  // namespace

std::vector<wxString> system_window_titles()
{
    Search search;
    for (wxWindow* top : wxTopLevelWindows)
        search.toolkit_windows.insert(static_cast<HWND>(top->GetHandle()));
    EnumWindows(take_window, reinterpret_cast<LPARAM>(&search));
    return search.titles;
}

// The system's foreground window, not the toolkit's active one: that is
// asked of this thread only, and a progress dialog's thread has the
// keyboard while it is up. Once the dialog has gone the main window is
// foreground again, but stays disabled until the dialog's thread has ended
// (the toolkit's progress dialog waits for it, dispatching messages
// meanwhile): a key read then is dropped, as by any disabled window.
wxString keyboard_window_title()
{
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || !is_ours(foreground) || !IsWindowEnabled(foreground))
        return wxEmptyString;
    return title_of(foreground);
}

wxString menu_window_title()
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &gui) ||
        (gui.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) == 0)
        return wxEmptyString;
    const HWND owner = gui.hwndMenuOwner != nullptr ? gui.hwndMenuOwner : gui.hwndActive;
    return owner != nullptr ? title_of(GetAncestor(owner, GA_ROOT)) : wxString();
}
