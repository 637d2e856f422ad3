// MyFrame: the menu bar.
#include <iterator>
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "ids.h"
#include "my_frame.h"
#include "note_book.h"

namespace {

// wxGTK gives an item whose id is also one of the toolkit's stock ids the
// stock accelerator when its label names none: ID_COM2 to ID_COM4 are
// wxID_CUT, wxID_COPY and wxID_PASTE, so Ctrl+X, Ctrl+C and Ctrl+V (and
// Ctrl+F for COM6) would pick a port instead of editing a field. An item
// keeps only the keys its label names.
void drop_unnamed_accelerators(wxMenuItem* item)
{
    if (item->GetItemLabel().Find('\t') != wxNOT_FOUND)
        return;
#ifdef __WXGTK__
    GtkWidget* widget = item->GetMenuItem();
    if (widget == nullptr)
        return;
    GList* closures = gtk_widget_list_accel_closures(widget);
    for (GList* each = closures; each != nullptr; each = each->next) {
        auto* closure = static_cast<GClosure*>(each->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        if (group == nullptr)
            continue;
        const auto is_this_closure = [](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean {
            return candidate == wanted;
        };
        // Removed through the widget, so that its accelerator label learns
        // of it and shows no key.
        if (const GtkAccelKey* key = gtk_accel_group_find(group, is_this_closure, closure))
            gtk_widget_remove_accelerator(widget, group, key->accel_key, key->accel_mods);
    }
    g_list_free(closures);
#endif
}

}  // namespace

wxMenuBar* MyFrame::build_menu_bar()
{
    auto* file_menu = new wxMenu;
    file_menu->Append(ID_PRINT, "&Print\tCtrl-P", "Print");
    file_menu->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");

    auto* program_menu = new wxMenu;
    program_menu->Append(ID_PROGRAM, "S&end\tAlt-S", "Send configuration");
    program_menu->Append(ID_REQUEST, "Re&quest\tAlt-Q", "Request/Receive configuration");
    program_menu->Append(ID_REBOOT, "Re&boot\tAlt-B", "Reboot the unit");
    program_menu->Append(ID_ONLINE, "Online", "Send Online query");

    auto* print_menu = new wxMenu;
    print_menu->Append(ID_PRINT, "P&rint\tAlt-P", "Print configuration");

    auto* diag_menu = new wxMenu;
    diag_menu->Append(ID_DIAG, "&Diag\tAlt-D", "Display Diagnostics");
    diag_menu->Append(ID_FREQ, "&Freq\tAlt-F", "Run Frequency Test");

    auto* spy_menu = new wxMenu;
    spy_menu->Append(ID_SPY, "S&py\tAlt-S", "Spy - Display Raw unit output");

    // Two radio groups split by a separator; the toolkit marks the first
    // item of each and moves the marks as the operator picks.
    auto* port_menu = new wxMenu;
    port_menu->Append(ID_PORT_OPEN, "Open", "Open serial port");
    port_menu->Append(ID_PORT_CLOSE, "Close", "Close serial port");
    port_menu->AppendSeparator();
    port_menu->AppendRadioItem(ID_BAUD_9600, "&9600 Baud");
    port_menu->AppendRadioItem(ID_BAUD_4800, "&4800 Baud");
    port_menu->AppendRadioItem(ID_BAUD_2400, "&2400 Baud");
    port_menu->AppendRadioItem(ID_BAUD_1200, "&1200 Baud");
    port_menu->AppendSeparator();
    const char* const com_labels[] = {"COM &One", "COM &Two", "COM&3", "COM &Four", "COM&5",
                                      "COM&6",    "COM&7",    "COM&8", "COM &Nine"};
    for (int port = 0; port < 9; ++port)
        port_menu->AppendRadioItem(ID_COM1 + port, com_labels[port]);

    auto* help_menu = new wxMenu;
    help_menu->Append(wxID_ABOUT, "&About...\tF1", "Show about dialog");

    auto* menu_bar = new wxMenuBar;
    menu_bar->Append(file_menu, "&File");
    menu_bar->Append(program_menu, "P&rogram");
    menu_bar->Append(print_menu, "&Print");
    menu_bar->Append(diag_menu, "&Diag");
    menu_bar->Append(spy_menu, "&Spy");
    menu_bar->Append(port_menu, "P&ort");
    menu_bar->Append(help_menu, "&Help");
    for (std::size_t menu = 0; menu < menu_bar->GetMenuCount(); ++menu)
        for (wxMenuItem* item : menu_bar->GetMenu(menu)->GetMenuItems())
            drop_unnamed_accelerators(item);
    return menu_bar;
}

// GTK lets a menu bar's mnemonics take their Alt keys first: "&Diag",
// "&File" and "&Print" would open those menus on Alt-D, Alt-F and Alt-P,
// the keys the menus show for Diag, Freq and Print. The window's own
// accelerators come before the mnemonics whenever one of its controls has
// the focus; the menu bar stays reachable by F10 and the mouse. Alt-S
// stays the Spy menu's: one key must never start a Send.
void MyFrame::install_command_keys()
{
    wxAcceleratorEntry keys[] = {
        {wxACCEL_ALT, 'D', ID_DIAG},
        {wxACCEL_ALT, 'F', ID_FREQ},
        {wxACCEL_ALT, 'P', ID_PRINT},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    // With the focus nowhere in the window (at start, after a dialog) GTK
    // would hand the keys to the mnemonics: the notebook takes the focus
    // whenever the window becomes active without a control holding it.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive())
            keep_focus_inside();
        event.Skip();
    });
}

void MyFrame::keep_focus_inside()
{
    if (stopped)
        return;
#ifdef __WXGTK__
    // GTK's own record: the control that gets the keys when the window is
    // active, which is also the one the operator left when it went inactive.
    if (gtk_window_get_focus(GTK_WINDOW(GetHandle())) != nullptr)
        return;
#endif
    nbook->SetFocus();
}

// The COM items' ids are numbers the toolkit also uses for its stock
// commands (5032 is Copy), and it fills an empty help text with the stock
// one ("Copy selection"). These items have no help: field 0 shows nothing
// while one is highlighted.
void MyFrame::OnMenuHighlight(wxMenuEvent& event)
{
    const int id = event.GetMenuId();
    if (id >= ID_BAUD_1200 && id <= ID_COM9) {
        DoGiveHelp(wxEmptyString, true);
        return;
    }
    event.Skip();
}
