// The unit commands, the Port menu and About, on a connected window: what
// each queues, with the port open and closed, and which page it shows.
#include <cstdlib>
#include <wx/menu.h>

#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

const std::string poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?";
using Lines = std::vector<std::string>;

using CommandsTest = WindowTest;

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
    }
    // The frequency test's answer lands on its row.
    EXPECT_EQ(nbook().list_row(15)->GetLabelText(), "~700KHz 700.012 OK");
}

TEST_F(CommandsTest, MavrodekRequestAlsoAsksForTheFuelSetup)
{
    UnitScript mavrodek;
    mavrodek.family = "MAVRODEK";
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

    give(ID_REBOOT);  // no poll: the port is closed
    give(ID_ONLINE);  // queued whatever the port
    give(ID_PORT_CLOSE);
    EXPECT_NE(spy().find("~REBOOT\r\n\n" + poll + "\r\n\n// User requested port close\n"), std::string::npos);
    pump_for(200);
    EXPECT_TRUE(new_commands().empty());

    // The Port menu's COM1 and 9600, pointed at the same unit.
    unit.with([](ScriptedUnit& u) { u.line().point_com('1'); });
    give(ID_PORT_OPEN);
    EXPECT_NE(spy().find("// User requested port open"), std::string::npos);
    ASSERT_TRUE(pump_until_commands(2));
    const Lines sent = new_commands();
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 2), (Lines{"~REBOOT", poll}));
}

TEST_F(CommandsTest, PortMenuPicksTakeEffectAtTheNextOpen)
{
    connect();
    wxMenuBar* menus = win->GetMenuBar();
    EXPECT_TRUE(menus->IsChecked(ID_BAUD_9600));
    EXPECT_TRUE(menus->IsChecked(ID_COM1));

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
