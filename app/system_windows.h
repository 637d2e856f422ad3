// Which of the program's windows are on screen and which has the keyboard,
// as the system sees them. On Windows the system draws the progress dialogs
// (task dialogs, each in a thread of its own) and the print dialog, and the
// toolkit lists neither among its windows; the window under a progress
// dialog takes no keys for a while after its command has ended, and Wine
// leaves the menu bar taking keys after an Alt key that ran a command (it
// sees the Alt go up as if pressed alone). The text picture of the screen
// tells all three, so that a check never takes the main window for ready
// while keys would still go to a dialog or a menu, or nowhere.
#pragma once

#include <vector>

#include <wx/string.h>

// The titles of this program's top-level windows shown now that are not the
// toolkit's; empty where every window the program shows is the toolkit's.
std::vector<wxString> system_window_titles();

// The title of the program's window that takes keys now: it has the
// keyboard and is enabled. Empty when no window of the program takes them.
wxString keyboard_window_title();

// The title of the window whose menu bar or menus take the keys now (after
// Alt or F10, or with a menu open); empty when no menu does.
wxString menu_window_title();
