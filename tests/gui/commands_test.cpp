// The unit commands, the Port menu and About, on a connected window: what
// each queues, with the port open and closed, and which page it shows.
#include <cstdlib>
#include <unistd.h>
#include <wx/menu.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>

#include "gdk_key.h"
#endif

#include "ids.h"
#include "my_frame.h"
#include "link_display.h"
#include "note_book.h"
#include "scratch_folder.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

const std::string poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?";
using Lines = std::vector<std::string>;

using CommandsTest = WindowTest;

#ifdef __WXGTK__
// `keyval` pressed with only Alt held, as the X server would deliver it.
void press_alt(wxWindow* window, guint keyval)
{
    deliver_key(gtk_widget_get_window(window->GetHandle()), GDK_KEY_PRESS, keyval, GDK_MOD1_MASK);
}

// Alt-D, Alt-F and Alt-P run what their menus show even with no control
// focused (a hidden field takes the focus with it), where GTK would
// otherwise open the "&Diag", "&File" and "&Print" menus.
TEST_F(CommandsTest, AltDFAndPRunTheirCommandsWhateverHasTheFocus)
{
    connect();
    gtk_window_set_focus(GTK_WINDOW(win->GetHandle()), nullptr);
    press_alt(win, GDK_KEY_d);
    ASSERT_TRUE(pump_until_commands(3));
    EXPECT_EQ(new_commands(), (Lines{poll, "~?", "~MASTER2"}));
    press_alt(win, GDK_KEY_f);
    ASSERT_TRUE(pump_until_commands(2));
    EXPECT_EQ(new_commands(), (Lines{"~?", "~FRQ"}));
    dialogs.expect(DialogScript::cancel());
    press_alt(win, GDK_KEY_p);
    ASSERT_FALSE(dialogs.seen().empty());
    EXPECT_EQ(dialogs.seen().back().title, "Enter the units' part number");
    // Alt-S is the Spy menu's, never a Send.
    press_alt(win, GDK_KEY_s);
    pump_for(300);
    EXPECT_TRUE(new_commands().empty());
}
#endif

TEST_F(CommandsTest, EachUnitCommandQueuesItsLinesAndShowsItsPage)
{
    struct Case {
        const char* name;
        int id;
        Lines lines;
        int page;  // -1: the page stays
    } const cases[] = {
        {"Reboot", ID_REBOOT, {poll, "~REBOOT"}, -1},
        {"Online", ID_ONLINE, {poll}, -1},
        {"Request", ID_REQUEST, {poll, "~SETUP", "~SETUP2"}, -1},
        {"Diag", ID_DIAG, {poll, "~?", "~MASTER2"}, 2},
        {"Freq", ID_FREQ, {"~?", "~FRQ"}, 3},
        {"Spy", ID_SPY, {}, 3},
    };
    connect();
    const unsigned restarts_before = link().unit().restarts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nbook().ChangeSelection(0);
        give(c.id);
        if (!c.lines.empty())
            ASSERT_TRUE(pump_until_commands(c.lines.size()));
        else
            pump_for(200);
        EXPECT_EQ(new_commands(), c.lines);
        EXPECT_EQ(nbook().GetSelection(), c.page == -1 ? 0 : c.page);
        // The unit hears nothing while it restarts: the commands after
        // Reboot are for the unit that is back.
        if (c.id == ID_REBOOT) {
            ASSERT_TRUE(pump_until([&] { return link().unit().restarts() > restarts_before; }));
        }
    }
    // The frequency test's answer, which takes the unit a moment, lands on
    // its row.
    EXPECT_TRUE(pump_until([&] { return nbook().list_row(15)->GetLabelText() == "~700KHz 700.002 PASS"; }))
        << nbook().list_row(15)->GetLabelText();
}

TEST_F(CommandsTest, MavrodekRequestAlsoAsksForTheFuelSetup)
{
    UnitScript mavrodek;
    mavrodek.identity.family = "MAVRODEK";
    connect(mavrodek);
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    new_commands();
    give(ID_REQUEST);
    ASSERT_TRUE(pump_until_commands(4));
    EXPECT_EQ(new_commands(), (Lines{poll, "~SETUP", "~SETUP2", "~SETUPD"}));
}

TEST_F(CommandsTest, LinesQueuedWhileThePortIsClosedGoOutAfterTheNextOpen)
{
    connect();
    give(ID_PORT_CLOSE);
    EXPECT_EQ(spy().substr(spy().size() - 29), "// User requested port close\n");
    EXPECT_FALSE(link().is_port_open());

    give(ID_ONLINE);  // queued whatever the port
    give(ID_PORT_CLOSE);
    EXPECT_NE(spy().find("\n" + poll + "\n// User requested port close\n"), std::string::npos);
    pump_for(200);
    EXPECT_TRUE(new_commands().empty());

    // The Port menu's COM1 and 9600, pointed at the same unit.
    unit.with([](ScriptedUnit& u) { u.line().point_com('1'); });
    give(ID_PORT_OPEN);
    EXPECT_NE(spy().find("// User requested port open"), std::string::npos);
    ASSERT_TRUE(pump_until_commands(2));
    const Lines sent = new_commands();
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 2), (Lines{poll, poll}));  // Online's, then the open's
}

TEST_F(CommandsTest, PortMenuPicksTakeEffectAtTheNextOpen)
{
    connect();
    wxMenuBar* menus = win->GetMenuBar();
    // The port and rate the connect sequence opened.
    EXPECT_TRUE(menus->IsChecked(ID_BAUD_9600));
    EXPECT_TRUE(menus->IsChecked(ID_COM3));

    give(ID_BAUD_4800);
    EXPECT_NE(spy().find("// Baud rate menu select (will take effect on next open)\n"), std::string::npos);
    give(ID_COM3);
    EXPECT_NE(spy().find("// COM port menu select (will take effect on next open)\n"), std::string::npos);
    EXPECT_EQ(win->menu_baud(), 4800);
    EXPECT_EQ(win->menu_port(), '3');
    EXPECT_EQ(link().get_baud(), 9600);  // the open port is left alone
    EXPECT_EQ(win->connect_port(), '3');

    // Open reopens COM3 at 4800; the unit, at 9600, then hears noise.
    // The link takes the new rate before it closes the old port, so the
    // wait is on the line itself having been set to 4800.
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] {
        return unit.with([](ScriptedUnit& u) { return u.line().line_rate(); }) == 4800 && link().is_port_open();
    }));
    EXPECT_EQ(link().get_baud(), 4800);
}

// Port > COM5 > Open with COM5's adapter not plugged in. Cancel gives the
// port up: it stays closed, the status line says so, and nothing asks
// again. OK tries again at each answer; the adapter plugged in before the
// second, the port opens and the unit on it is identified.
class AnOpenThatFails : public WindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(AnOpenThatFails, IsTriedAgainAtEachOkAndGivenUpAtCancel)
{
    const bool answer_ok = std::string(GetParam()) == "OK";
    connect();
    ScratchFolder folder;
    const std::string com5 = folder.file("com5");
    setenv("QUORVEX_COM5", com5.c_str(), 1);
    const std::string device = unit.with([](ScriptedUnit& u) { return u.line().device(); });
    int asked = 0;
    dialogs.answer_every(open_failure_caption, [&](wxDialog&) {
        ++asked;
        if (!answer_ok)
            return wxID_CANCEL;
        if (asked == 2) {
            EXPECT_EQ(symlink(device.c_str(), com5.c_str()), 0);
        }
        return wxID_OK;
    });
    give(ID_COM5);
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return !link().is_open_request_pending(); }));
    pump_for(300);  // nothing more is asked
    if (answer_ok) {
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(link().is_port_open());
        ASSERT_TRUE(pump_until_commands(2));
        const Lines sent = new_commands();
        EXPECT_EQ(Lines(sent.begin(), sent.begin() + 2), (Lines{poll, "~VER"}));
        EXPECT_EQ(win->GetStatusBar()->GetStatusText(4).ToStdString(), "COM5:9600:8:N:1");
    } else {
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(link().is_port_open());
        EXPECT_EQ(win->GetStatusBar()->GetStatusText(0).ToStdString(), "COM5 not opened");
        EXPECT_TRUE(new_commands().empty());
    }
    unsetenv("QUORVEX_COM5");
}

INSTANTIATE_TEST_SUITE_P(CommandsTest, AnOpenThatFails, testing::Values("Cancel", "OK"),
                         [](const testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST_F(CommandsTest, AboutNamesTheVersionAndTheSystem)
{
    connect();
    dialogs.expect(DialogScript::ok());
    give(wxID_ABOUT);
    const SeenDialog& about = dialogs.seen().back();
    EXPECT_EQ(about.title, "About QUORVEX-windows");
    EXPECT_TRUE(about.message.StartsWith("VENTRIX/MAVRODEK setup utility V 1.00\nrunning under ")) << about.message;
    EXPECT_TRUE(about.message.EndsWith(wxGetOsDescription() + "."));
    EXPECT_EQ(about.style & wxICON_MASK, wxICON_INFORMATION);
}

TEST_F(CommandsTest, PrintAsksForThePartNumberFirstAndStopsOnCancel)
{
    connect();
    dialogs.expect(DialogScript::cancel());
    give(ID_PRINT);
    ASSERT_EQ(dialogs.seen().size(), 3u);
    EXPECT_EQ(dialogs.seen()[2].kind, "text");
    EXPECT_EQ(dialogs.seen()[2].title, "Enter the units' part number");

    dialogs.expect(DialogScript::type("  P/N 123  "));
    dialogs.expect(DialogScript::cancel());
    give(ID_PRINT);
    ASSERT_EQ(dialogs.seen().size(), 5u);
    EXPECT_EQ(dialogs.seen()[4].title, "Enter the units' serial number");
}

}  // namespace
