// MyFrame: the menu bar.
#include <vector>
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "baud_rates.h"
#include "ids.h"
#include "my_frame.h"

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
    file_menu->Append(ID_OPEN_SETUP, "&Open Setup...\tCtrl-O", "Put a setup file on the form");
    file_menu->Append(ID_SAVE_SETUP, "&Save Setup...\tCtrl-S", "Save the form's setup to a file");
    file_menu->Append(ID_SAVE_READINGS, "Save &Readings...", "Save the live readings recorded to a CSV file");
    file_menu->AppendSeparator();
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
    diag_menu->Append(ID_TREND, "&Trend\tAlt-T", "Plot the live readings recorded over time");

    auto* spy_menu = new wxMenu;
    spy_menu->Append(ID_SPY, "S&py\tAlt-S", "Spy - Display Raw unit output");
    spy_menu->Append(ID_SAVE_TRAFFIC, "Save &Traffic...", "Save the raw unit output shown to a file");

    // Two radio groups split by a separator; the toolkit marks the first
    // item of each and moves the marks as the operator picks.
    auto* port_menu = new wxMenu;
    port_menu->Append(ID_PORT_OPEN, "Open", "Open serial port");
    port_menu->Append(ID_PORT_CLOSE, "Close", "Close serial port");
    port_menu->Append(ID_ASSIGN_DEVICES, "&Assign Devices...", "Choose the device each COM port opens");
    port_menu->AppendSeparator();
    for (const BaudChoice& choice : baud_choices)
        port_menu->AppendRadioItem(choice.menu_id, wxString::Format("&%d Baud", choice.baud));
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

namespace {

// Alt and a letter: the commands whose menus show Alt-D, Alt-F and Alt-P.
// GTK gives the menu bar's mnemonics ("&Diag", "&File", "&Print") those
// keys before any menu accelerator, so they would open menus instead. The
// menu bar stays reachable by F10 and the mouse. Alt-S stays the Spy
// menu's: one key must never start a Send.
const struct CommandKey {
    int letter;
    int command;
} command_keys[] = {{'D', ID_DIAG}, {'F', ID_FREQ}, {'P', ID_PRINT}};

#ifdef __WXGTK__
// Runs on the window's every event before GTK and wxGTK handle it: before
// the mnemonics, and whichever control has the focus, or none (a field
// hidden by the form's family switch takes the focus with it).
gboolean take_command_key(GtkWidget*, GdkEvent* event, gpointer frame)
{
    if (event->type != GDK_KEY_PRESS)
        return FALSE;
    const auto modifiers = static_cast<guint>(gtk_accelerator_get_default_mod_mask());
    if ((event->key.state & modifiers) != static_cast<guint>(GDK_MOD1_MASK))
        return FALSE;
    const guint letter = gdk_keyval_to_upper(event->key.keyval);
    if (letter < 'A' || letter > 'Z')
        return FALSE;
    return static_cast<MyFrame*>(frame)->run_command_key(static_cast<int>(letter)) ? TRUE : FALSE;
}
#endif

}  // namespace

bool MyFrame::run_command_key(int letter)
{
    // A window disabled under a progress dialog takes no command.
    if (stopped || !IsEnabled())
        return false;
    for (const CommandKey& key : command_keys) {
        if (key.letter == letter) {
            wxCommandEvent command(wxEVT_MENU, key.command);
            ProcessWindowEvent(command);
            return true;
        }
    }
    return false;
}

void MyFrame::install_command_keys()
{
#ifdef __WXGTK__
    g_signal_connect(GetHandle(), "event", G_CALLBACK(take_command_key), this);
#else
    // The frame's own keys are looked up before its menu bar's. There Send,
    // the first item naming Alt-S, would take the key and write the unit's
    // memory; here Alt-S shows the Spy page, the other item naming it. (A
    // Send cannot tell afterwards whether Alt-S started it: on a busy
    // machine both keys are up again before the command runs.)
    std::vector<wxAcceleratorEntry> keys;
    for (const CommandKey& key : command_keys)
        keys.emplace_back(wxACCEL_ALT, key.letter, key.command);
    keys.emplace_back(wxACCEL_ALT, 'S', ID_SPY);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
#endif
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
