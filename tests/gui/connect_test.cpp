// The connect sequence against scripted units: the port and baud dialogs,
// the progress waits, the software refusals and the form fitted to the unit.
#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#include "ids.h"
#include "link_display.h"
#include "main.h"
#include "my_frame.h"
#include "note_book.h"
#include "scratch_folder.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

using ConnectTest = WindowTest;

UnitScript unit_with(const std::string& family, const std::string& version)
{
    UnitScript script;
    script.identity.family = family;
    script.identity.version = version;
    return script;
}

TEST_F(ConnectTest, VentrixUnitAt9600IsIdentifiedAndItsSetupShown)
{
    connect();
    const std::vector<SeenDialog>& seen = dialogs.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, "choice");
    EXPECT_EQ(seen[0].title, "Select COM Port");
    EXPECT_EQ(seen[0].selection, 2);  // "3" offered first
    EXPECT_EQ(seen[1].kind, "baud");
    EXPECT_EQ(seen[1].title, "Baud Rate");
    EXPECT_EQ(win->connect_port(), '3');
    EXPECT_EQ(baudRate, 9600);

    EXPECT_EQ(progress.titles, std::vector<wxString>{"QUORVEX connection progress"});
    EXPECT_EQ(nbook().unique_box()->GetLabel(), "VENTRIX Unique Config");
    // The unit's setup is on the form; software 94.10 has 26 airframes, the
    // engines list keeps "No fuel", the calibration codes stay.
    EXPECT_EQ(nbook().get_lorIn(), 2);
    EXPECT_EQ(nbook().SSEC_choice->GetCount(), 26u);
    EXPECT_EQ(nbook().engines_choice->GetCount(), 3u);
    EXPECT_GT(nbook().OAT_A_choice->GetCount(), 0u);
    EXPECT_EQ(nbook().get_OAT_A(), 3);
    EXPECT_EQ(unit.commands(), (std::vector<std::string>{"~~~~~~~~~~~~~~~~~~~~~~~~~?", "~VER", "~SETUP", "~SETUP2"}));
}

TEST_F(ConnectTest, MavrodekUnitGetsItsRowsAndEnginesWithoutNoFuel)
{
    connect(unit_with("MAVRODEK", "94.10.80"));
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    EXPECT_EQ(nbook().unique_box()->GetLabel(), "MAVRODEK Unique Config");
    EXPECT_EQ(nbook().engines_choice->GetCount(), 2u);
    EXPECT_EQ(nbook().engines_choice->GetString(1), "Twin");
    EXPECT_DOUBLE_EQ(nbook().get_fuelFull(), 45.5);
    EXPECT_DOUBLE_EQ(nbook().get_fuelLow(), 12.0);
    EXPECT_EQ(nbook().get_endur(), 3);
}

TEST_F(ConnectTest, AirframeListAndCalibrationChoicesFollowTheSoftware)
{
    struct Case {
        std::string version;
        unsigned airframes;
        bool calibration;
    } const cases[] = {
        {"94.00.85", 31, true},   // seq 0 from rev 85 keeps the last five airframes
        {"94.00.84", 26, true},
        {"93.06.90", 26, false},  // its setup carries no calibration codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        connect(unit_with("VENTRIX", c.version));
        EXPECT_EQ(nbook().SSEC_choice->GetCount(), c.airframes);
        for (wxChoice* cal : {nbook().OAT_A_choice, nbook().OAT_B_choice, nbook().OAT_C_choice}) {
            EXPECT_EQ(cal->GetCount() > 0, c.calibration);
            EXPECT_EQ(cal->GetBackgroundColour() == *wxLIGHT_GREY, !c.calibration);
            if (!c.calibration) {
                EXPECT_EQ(cal->GetSelection(), wxNOT_FOUND);
            }
        }
        win->quit();
        ASSERT_TRUE(pump_until([&] { return window_gone(); }));
        unit.with([](ScriptedUnit& u) { u.line().take_received(); });
    }
}

TEST_F(ConnectTest, UnsupportedSoftwareIsRefusedAndTheProgramEnds)
{
    struct Case {
        std::string family, version, refusal;
    } const cases[] = {
        {"VENTRIX", "93.02.78", "Ventrix software below version 79\nContact Tavmor Technical Support"},
        {"VENTRIX", "93.62.95", "Quorvex Win does not support this Ventrix software\nContact Tavmor Technical Support"},
        {"MAVRODEK", "93.05.73", "Mavrodek software below version 74\nContact Tavmor Technical Support"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::size_t before = dialogs.seen().size();
        unit.with([&](ScriptedUnit& u) { u.behaviour() = unit_with(c.family, c.version); });
        dialogs.expect(DialogScript::ok());
        dialogs.expect(DialogScript::click(ID_BUTTON_9600));
        dialogs.expect(DialogScript::ok());
        open_window();
        ASSERT_TRUE(pump_until([&] { return window_gone(); }));
        ASSERT_EQ(dialogs.seen().size(), before + 3);
        const SeenDialog& box = dialogs.seen().back();
        EXPECT_EQ(box.title, "Software version message");
        EXPECT_EQ(box.message, c.refusal);
        EXPECT_EQ(box.style & wxICON_MASK, wxICON_NONE);
        // The refusal follows the version reply. The serial thread's own
        // query may go on asking for the setup meanwhile; the window ends
        // without waiting for it.
        const std::vector<std::string> sent = new_commands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "~VER"), 1);
    }
}

TEST_F(ConnectTest, CancelledPortChoiceEndsTheProgram)
{
    dialogs.expect(DialogScript::cancel());
    dialogs.expect(DialogScript::ok());
    open_window();
    ASSERT_TRUE(pump_until([&] { return window_gone(); }));
    ASSERT_EQ(dialogs.seen().size(), 2u);
    EXPECT_EQ(dialogs.seen()[1].title, "COM port select failure!");
    EXPECT_EQ(dialogs.seen()[1].message, "Unable select COM port, aborting!");
    EXPECT_TRUE(unit.commands().empty());
}

TEST_F(ConnectTest, CancelWhileTheUnitNeverAnswersTheVersionRequestEndsTheProgram)
{
    UnitScript mute = unit_with("VENTRIX", "94.10.80");
    mute.silent_to = {"~VER"};
    unit.with([&](ScriptedUnit& u) { u.behaviour() = mute; });
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    // The bar stops at the wait's cap, 41, and waits there for Cancel.
    progress.cancel_when("Looking for unit version: ", 41);
    open_window();
    ASSERT_TRUE(pump_until([&] { return window_gone(); }));
    EXPECT_EQ(progress.highest_value("Looking for unit version: "), 41);
    EXPECT_LE(progress.highest_value("Looking for unit ONLINE @ 9600"), 21);
}

// The baud dialog has no Cancel button: its close box, or Escape for a
// technician without a mouse, closes it, and the thread finds the rate.
class BaudDialogClosed : public WindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(BaudDialogClosed, HasTheThreadTryEveryRate)
{
    dialogs.expect(DialogScript::ok());
    dialogs.expect(std::string(GetParam()) == "Escape" ? DialogScript::escape() : DialogScript::close_box());
    open_window();
    ASSERT_TRUE(pump_until([&] { return window_gone() || link().got_msg_type(SerialThread::msg_SETUP2); }));
    ASSERT_FALSE(window_gone());
    EXPECT_EQ(baudRate, -1);
    // One poll at each of the four rates, then the open's own: the unit's
    // side may read the first four at whatever rate the line has by then.
    const std::vector<std::string> sent = unit.commands();
    const auto version_asked = std::find(sent.begin(), sent.end(), "~VER");
    EXPECT_GE(std::count(sent.begin(), version_asked, "~~~~~~~~~~~~~~~~~~~~~~~~~?"), 5);
    EXPECT_EQ(link().get_baud(), 9600);
}

INSTANTIATE_TEST_SUITE_P(ConnectTest, BaudDialogClosed, testing::Values("close box", "Escape"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param) == "Escape" ? "ByEscape" : "ByTheCloseBox";
                         });

// Cancel at the open-failure question gives the port up: the ports are
// offered again.
TEST_F(ConnectTest, CancelAtAPortThatCannotOpenOffersThePortsAgain)
{
    setenv("QUORVEX_COM3", "/nonexistent/quorvex-tty", 1);
    dialogs.answer_every(open_failure_caption, DialogScript::cancel());
    // A round at 9600, then one with the baud dialog closed (the thread
    // then pounds every rate), each with the port that cannot open.
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::close_box());
    dialogs.expect(DialogScript::cancel());  // the ports, offered a third time
    dialogs.expect(DialogScript::ok());      // "Unable select COM port, aborting!"
    open_window();
    ASSERT_TRUE(pump_until([&] { return window_gone(); }));
    const std::vector<SeenDialog>& seen = dialogs.seen();
    std::vector<std::string> order;
    for (const SeenDialog& d : seen) {
        // The question, then the device and the system's reason.
        if (d.title == open_failure_caption) {
            EXPECT_EQ(d.message.ToStdString(),
                      std::string(open_failure_question) + "\n\n/nonexistent/quorvex-tty: No such file or directory");
        }
        if (d.kind == "choice" || d.title == open_failure_caption)
            order.push_back(d.kind == "choice" ? "ports" : "question");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ports", "question", "ports", "question", "ports"}))
        << dialogs.describe();
}

// The unit at another rate, the port lost during the search for it: Cancel
// at the question gives the port up, and the ports are offered again rather
// than a wait that nothing ends but the program's end.
TEST_F(ConnectTest, APortGivenUpWhileTheRateIsSearchedOffersThePortsAgain)
{
    unit.with([](ScriptedUnit& u) { u.behaviour().rate = 4800; });
    const std::string device = unit.with([](ScriptedUnit& u) { return u.line().device(); });
    dialogs.answer_every(open_failure_caption, [&](wxDialog&) {
        setenv("QUORVEX_COM3", device.c_str(), 1);  // the adapter back for the next round
        return wxID_CANCEL;
    });
    // Pulled once the port is open at 9600: the search's reopen at 4800 fails.
    progress.when_shown("Looking for unit ONLINE @ 9600", -1,
                        [](wxWindow&) { setenv("QUORVEX_COM3", "/nonexistent/quorvex-tty", 1); });
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::click(ID_BUTTON_4800));
    open_window();
    ASSERT_TRUE(pump_until([&] { return window_gone() || link().got_msg_type(SerialThread::msg_SETUP2); }));
    ASSERT_FALSE(window_gone()) << dialogs.describe();
    std::vector<std::string> kinds;
    for (const SeenDialog& d : dialogs.seen())
        kinds.push_back(d.title == open_failure_caption ? "question" : d.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"choice", "baud", "question", "choice", "baud"})) << dialogs.describe();
    EXPECT_NE(spy().find("// port lost while connecting: choose the port again"), std::string::npos);
}

// OK at the open-failure question tries the same port again, and asks again
// while it fails; the adapter plugged in before the second OK, the port
// opens and the unit is identified, without the ports offered again.
TEST_F(ConnectTest, OkAtAPortThatCannotOpenTriesItAgainUntilItsDeviceIsThere)
{
    ScratchFolder folder;
    const std::string com3 = folder.file("com3");
    setenv("QUORVEX_COM3", com3.c_str(), 1);
    const std::string device = unit.with([](ScriptedUnit& u) { return u.line().device(); });
    int asked = 0;
    dialogs.answer_every(open_failure_caption, [&](wxDialog&) {
        if (++asked == 2) {
            EXPECT_EQ(symlink(device.c_str(), com3.c_str()), 0);
        }
        return wxID_OK;
    });
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::click(ID_BUTTON_9600));
    open_window();
    ASSERT_TRUE(pump_until([&] { return window_gone() || link().got_msg_type(SerialThread::msg_SETUP2); }));
    ASSERT_FALSE(window_gone());
    EXPECT_EQ(asked, 2);
    std::vector<std::string> kinds;
    for (const SeenDialog& d : dialogs.seen())
        kinds.push_back(d.title == open_failure_caption ? "question" : d.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"choice", "baud", "question", "question"})) << dialogs.describe();
    const std::vector<std::string> sent = unit.commands();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1], "~VER");
}

}  // namespace
