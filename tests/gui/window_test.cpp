// The main window itself: what it shows at start, its menus and command
// ids, the serial link's changes applied in order, and shutdown however the
// window closes.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "ids.h"
#include "live_lines.h"
#include "my_frame.h"
#include "note_book.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

using WindowStartTest = WindowTest;

// One expected menu entry. For a separator only the kind is compared. The help text is compared
// for normal items alone; a radio item is checked instead for leaving status field 0 blank while
// highlighted. An empty accel means that the item must have no key, neither in wx's record nor
// bound in the toolkit.
struct Item {
    int id;
    const char* label;  // as shown: mnemonic removed, accelerator apart
    const char* accel;
    const char* help;
    wxItemKind kind;
};

// The title keeps its ampersand, because it is compared with GetMenuLabel, which returns the
// mnemonic too; the item labels are compared with the mnemonic removed.
struct Menu {
    const char* title;
    std::vector<Item> items;
};

// Order counts here: menus and items are matched by position. An id would not do as a key, since
// ID_PRINT stands in two menus with a different accelerator in each.
const std::vector<Menu> expected_menus = {
    {"&File", {{ID_OPEN_SETUP, "Open Setup...", "Ctrl+O", "Put a setup file on the form", wxITEM_NORMAL},
               {ID_SAVE_SETUP, "Save Setup...", "Ctrl+S", "Save the form's setup to a file", wxITEM_NORMAL},
               {ID_SAVE_READINGS, "Save Readings...", "", "Save the live readings recorded to a CSV file",
                wxITEM_NORMAL},
               {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
               {ID_PRINT, "Print", "Ctrl+P", "Print", wxITEM_NORMAL},
               {wxID_EXIT, "Exit", "Alt+X", "Quit this program", wxITEM_NORMAL}}},
    {"P&rogram", {{ID_PROGRAM, "Send", "Alt+S", "Send configuration", wxITEM_NORMAL},
                  {ID_REQUEST, "Request", "Alt+Q", "Request/Receive configuration", wxITEM_NORMAL},
                  {ID_REBOOT, "Reboot", "Alt+B", "Reboot the unit", wxITEM_NORMAL},
                  {ID_ONLINE, "Online", "", "Send Online query", wxITEM_NORMAL}}},
    {"&Print", {{ID_PRINT, "Print", "Alt+P", "Print configuration", wxITEM_NORMAL}}},
    {"&Diag", {{ID_DIAG, "Diag", "Alt+D", "Display Diagnostics", wxITEM_NORMAL},
               {ID_FREQ, "Freq", "Alt+F", "Run Frequency Test", wxITEM_NORMAL},
               {ID_TREND, "Trend", "Alt+T", "Plot the live readings recorded over time", wxITEM_NORMAL}}},
    {"&Spy", {{ID_SPY, "Spy", "Alt+S", "Spy - Display Raw unit output", wxITEM_NORMAL},
              {ID_SAVE_TRAFFIC, "Save Traffic...", "", "Save the raw unit output shown to a file", wxITEM_NORMAL}}},
    {"P&ort", {{ID_PORT_OPEN, "Open", "", "Open serial port", wxITEM_NORMAL},
               {ID_PORT_CLOSE, "Close", "", "Close serial port", wxITEM_NORMAL},
               {ID_ASSIGN_DEVICES, "Assign Devices...", "", "Choose the device each COM port opens", wxITEM_NORMAL},
               {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
               {ID_BAUD_9600, "9600 Baud", "", "", wxITEM_RADIO},
               {ID_BAUD_4800, "4800 Baud", "", "", wxITEM_RADIO},
               {ID_BAUD_2400, "2400 Baud", "", "", wxITEM_RADIO},
               {ID_BAUD_1200, "1200 Baud", "", "", wxITEM_RADIO},
               {wxID_SEPARATOR, "", "", "", wxITEM_SEPARATOR},
               {ID_COM1, "COM One", "", "", wxITEM_RADIO},
               {ID_COM2, "COM Two", "", "", wxITEM_RADIO},
               {ID_COM3, "COM3", "", "", wxITEM_RADIO},
               {ID_COM4, "COM Four", "", "", wxITEM_RADIO},
               {ID_COM5, "COM5", "", "", wxITEM_RADIO},
               {ID_COM6, "COM6", "", "", wxITEM_RADIO},
               {ID_COM7, "COM7", "", "", wxITEM_RADIO},
               {ID_COM8, "COM8", "", "", wxITEM_RADIO},
               {ID_COM9, "COM Nine", "", "", wxITEM_RADIO}}},
    {"&Help", {{wxID_ABOUT, "About...", "F1", "Show about dialog", wxITEM_NORMAL}}},
};

// The keys GTK itself has bound to an item, as GTK names them ("Ctrl+P"):
// the ones a key press really reaches, whatever wx reports.
std::vector<std::string> keys_bound(const wxMenuItem* item)
{
    // Stays empty for an item without a key, and holds several entries if more than one
    // accelerator leads to the item, so a stray extra binding shows up in the comparison.
    std::vector<std::string> keys;
#ifdef __WXGTK__
    // The list itself belongs to the caller, but the closures in it stay the widget's, so only the
    // list is freed at the end.
    GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
    for (GList* each = closures; each != nullptr; each = each->next) {
        auto* closure = static_cast<GClosure*>(each->data);
        // Captures nothing, so that it converts to the plain function pointer GTK wants; the
        // closure looked for comes in through the last argument instead.
        const auto is_this_closure = [](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean {
            return candidate == wanted;
        };
        // The search returns the group's own key entry, or null if no entry carries this closure.
        // It must not be freed.
        if (const GtkAccelKey* key =
                gtk_accel_group_find(gtk_accel_group_from_accel_closure(closure), is_this_closure, closure)) {
            // GTK allocates this text for the caller; push_back copies it into a std::string
            // before it is released.
            gchar* label = gtk_accelerator_get_label(key->accel_key, key->accel_mods);
            keys.push_back(label);
            g_free(label);
        }
    }
    g_list_free(closures);
#else
    // Without GTK there is only wx's own view of the key. GetAccel returns null for an item
    // without one, and otherwise a new object that the caller has to delete.
    if (const wxAcceleratorEntry* accel = item->GetAccel()) {
        keys.push_back(accel->ToString().ToStdString());
        delete accel;
    }
#endif
    return keys;
}

// Checks the window before any event is processed, then lets the connect sequence run until the
// window is gone. The order matters: once events run, dialogs appear and the window closes, so
// everything read from it has to be read first.
TEST_F(WindowStartTest, WindowOpensWithItsTitleSizeStatusLineAndMenus)
{
    // Both answers are queued before the window opens, because the connect sequence starts without
    // further prompting as soon as events are processed. They are used in order: Cancel for the
    // port choice, then OK for the dialog after it.
    dialogs.expect(DialogScript::cancel());  // the port choice, once it comes
    dialogs.expect(DialogScript::ok());
    open_window();
    EXPECT_EQ(win->GetTitle(), "Quorvex Version: Win-1.00");
    EXPECT_EQ(win->GetSize(), wxSize(800, 600));
    // An assertion that stops the test, since the status fields read below exist only if the bar
    // was divided.
    ASSERT_EQ(win->GetStatusBar()->GetFieldsCount(), 5);
    EXPECT_EQ(win->GetStatusBar()->GetStatusText(0), "QUORVEX ready");
    ASSERT_EQ(win->GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(win->GetIcons().GetIconByIndex(0).GetSize(), wxSize(48, 48));
    {
        // The desktop icon's picture: the unit's dark blue body, the white
        // "Q" on it, and nothing in the corner.
        wxBitmap drawn;
        // An icon gives no access to its pixels, so it goes through a bitmap to an image.
        drawn.CopyFromIcon(win->GetIcons().GetIconByIndex(0));
        const wxImage icon = drawn.ConvertToImage();
        // Two channels at two points tell the colours apart: little red with half blue is the
        // body, while full red and full blue is the letter.
        EXPECT_EQ(icon.GetRed(6, 30), 0x18);
        EXPECT_EQ(icon.GetBlue(6, 30), 0x80);
        EXPECT_EQ(icon.GetRed(13, 20), 0xff);
        EXPECT_EQ(icon.GetBlue(13, 20), 0xff);
        // GetAlpha may only be called on an image that has an alpha channel, so its presence is
        // required first.
        ASSERT_TRUE(icon.HasAlpha());
        EXPECT_EQ(icon.GetAlpha(0, 0), 0);
    }
    EXPECT_EQ(nbook().GetPageCount(), 5u);
    EXPECT_TRUE(dialogs.seen().empty());  // nothing before the window is up

    wxMenuBar* bar = win->GetMenuBar();
    // Equal counts are required before the loop, which uses one index for both the real menu bar
    // and the expected list.
    ASSERT_EQ(bar->GetMenuCount(), expected_menus.size());
    for (std::size_t m = 0; m < expected_menus.size(); ++m) {
        const Menu& menu = expected_menus[m];
        SCOPED_TRACE(menu.title);
        EXPECT_EQ(bar->GetMenuLabel(m), menu.title);
        const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
        ASSERT_EQ(items.size(), menu.items.size());
        // The toolkit's items come as a linked list, so this index walks the expected ones
        // alongside. The size check above keeps it in range.
        std::size_t i = 0;
        for (const wxMenuItem* item : items) {
            const Item& want = menu.items[i++];
            SCOPED_TRACE(want.label);
            EXPECT_EQ(item->GetKind(), want.kind);
            if (want.kind == wxITEM_SEPARATOR)
                continue;
            EXPECT_EQ(item->GetId(), want.id);
            EXPECT_EQ(item->GetItemLabelText(), want.label);
            if (want.kind == wxITEM_NORMAL) {
                EXPECT_EQ(item->GetHelp(), want.help);
            } else {
                // The toolkit gives some of these ids stock help texts;
                // status field 0 shows none while they are highlighted.
                wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, want.id);
                // The handlers run inside this call, so the status bar can be read straight after
                // it without pumping events.
                win->ProcessWindowEvent(highlight);
                EXPECT_EQ(win->GetStatusBar()->GetStatusText(0), "");
            }
            // A null result, meaning no key, is turned into an empty string so that it compares
            // equal to an empty accel. The entry is a new object and is deleted here.
            const wxAcceleratorEntry* accel = item->GetAccel();
            EXPECT_EQ(accel ? accel->ToString() : wxString(), want.accel);
            delete accel;
            // No other key: the toolkit binds Ctrl+C to wxID_COPY, which
            // is also COM3's id.
            const std::vector<std::string> no_key, the_key = {want.accel};
            // The first character decides: for "Ctrl+O" exactly that one key must be bound, while
            // for "" the character is the terminating zero and the list must be empty.
            EXPECT_EQ(keys_bound(item), *want.accel ? the_key : no_key);
        }
    }
    // The first item of each radio group carries the mark.
    EXPECT_TRUE(bar->IsChecked(ID_BAUD_9600));
    // The port is held as a character, '1' for the first COM port, while the baud rate is a
    // number.
    EXPECT_TRUE(bar->IsChecked(ID_COM1));
    EXPECT_EQ(win->menu_baud(), 9600);
    EXPECT_EQ(win->menu_port(), '1');

    // Then the connect sequence comes by itself.
    ASSERT_TRUE(pump_until([&] { return window_gone(); }));
    // The window no longer exists at this point, so only the dialog record is consulted.
    EXPECT_EQ(dialogs.seen().front().title, "Select COM Port");
}

// Sends one line of each live kind and a last marker line, then compares what the list and diag
// pages show.
TEST_F(WindowStartTest, RepliesReachTheListAndDiagPagesInOrder)
{
    connect();
    live_lines::Master master;
    master.ias = "10-00";  // IAS fault 10
    const std::string lines[] = {master.line(), live_lines::Master2().line(), live_lines::Master3().line(),
                                 live_lines::analog_line(), live_lines::digital_line()};
    for (const std::string& line : lines)
        unit.send(line);
    // Lines are handled in the order sent, so once this one is on the page the five before it have
    // been handled too.
    unit.send("~ONLINE and more");
    ASSERT_TRUE(pump_until([&] { return nbook().list_row(0)->GetLabelText() == "~ONLINE and more"; }));
    // Row 0 holds the line sent last and rows 1 to 5 the others in sending order, so a line's row
    // depends on its kind and not on when it arrived.
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(nbook().list_row(row)->GetLabelText().ToStdString(), lines[row - 1]) << row;

    // The diag page's texts, in the order they were built.
    std::vector<wxString> diag;
    // The page's children come in creation order; the cast passes over those that are not static
    // texts, so the indexes below count texts only.
    for (wxWindow* child : nbook().GetPage(2)->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            diag.push_back(text->GetLabelText());
    // Stops the test on a different count, because the indexes below go up to 31.
    ASSERT_EQ(diag.size(), 32u);
    EXPECT_EQ(diag[0], " PALT:  12500 Feet");
    // The fault code 10 sent in the IAS field replaces the number with its text.
    EXPECT_EQ(diag[6], "  IAS:  IAS < 100 knots");
    EXPECT_EQ(diag[5], "  VSP:   -500 Ft/min");
    EXPECT_EQ(diag[11], "M.Hdg:  123.4 o");
    EXPECT_EQ(diag[14], "L. FF:   12.3 gal/hr");
    EXPECT_EQ(diag[18], "(OAT) S1:   1234 mv");
    // Only the twelve characters of the label are compared here, not the switch states after it.
    EXPECT_EQ(diag[30].Left(12), "Switches:   ");
    EXPECT_TRUE(diag[31].StartsWith("P&I Gain: ")) << diag[31];
    EXPECT_TRUE(diag[31].EndsWith("   "));
    // Status field 1 counts lines and bytes received.
    EXPECT_TRUE(win->GetStatusBar()->GetStatusText(1).Contains(":"));
}

TEST_F(WindowStartTest, ExitClosesThePortAndStopsTheThreadBeforeTheWindowGoes)
{
    connect();
    // The port must have changed the terminal out of canonical mode by now; otherwise the last
    // check would hold even if nothing had been restored.
    ASSERT_FALSE(unit.with([](ScriptedUnit& u) { return u.line().line_is_canonical(); }));
    wxCommandEvent exit_command(wxEVT_MENU, wxID_EXIT);
    win->ProcessWindowEvent(exit_command);
    ASSERT_TRUE(pump_until([&] { return window_gone(); }));
    // The port was closed and the device's own settings put back.
    EXPECT_TRUE(unit.with([](ScriptedUnit& u) { return u.line().line_is_canonical(); }));
}

TEST_F(WindowStartTest, CloseBoxStopsTheLinkTheSameWay)
{
    connect();
    live_lines::Master master;
    for (int i = 0; i < 200; ++i)
        unit.send(master.line());  // still arriving while the window closes
    // Goes through the close event rather than the Exit command, with up to 200 lines still
    // unread; the terminal must be back in canonical mode all the same.
    win->Close();
    ASSERT_TRUE(pump_until([&] { return window_gone(); }));
    EXPECT_TRUE(unit.with([](ScriptedUnit& u) { return u.line().line_is_canonical(); }));
}

}  // namespace
