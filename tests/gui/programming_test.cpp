// The Send command against scripted units: the rules, the blocks and their
// waits, "~WRITING TO EE", "~ERROR", Cancel and the read-back.
#include <algorithm>
#include <set>

#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "unit_setup.h"
#include "window_fixture.h"

namespace {

const std::string poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?";
using Strings = std::vector<std::string>;
// What a round asks first: the poll, then the unit's version and blocks, to
// be sure the unit on the line is the one the form was read from. Then each
// block, read back after its write with what the next one changes.
const Strings ventrix_round = {poll, "~VER", "~SETUP", "~SETUP2", "~EESET=", "~SETUP", "~SETUP2", "~EESET2=", "~SETUP2"};
const Strings mavrodek_round = {poll,      "~VER",   "~SETUP",  "~SETUP2", "~SETUPD", "~EESET=",  "~SETUP",
                                "~SETUP2", "~EESET2=", "~SETUP2", "~SETUP",  "~SETUPD", "~EESETD=", "~SETUP",
                                "~SETUPD"};

// The commands with each write cut after its "=".
Strings shapes(const Strings& commands)
{
    Strings shape;
    for (const std::string& command : commands)
        shape.push_back(command.rfind("~EESET", 0) == 0 ? command.substr(0, command.find('=') + 1) : command);
    return shape;
}

class ProgrammingTest : public WindowTest {
protected:
    void send() { give(ID_PROGRAM); }

    // Once the dialog shows `message`, the unit answers with `reply`.
    void unit_answers(const wxString& message, const std::string& reply)
    {
        progress.when_shown(message, -1, [this, reply](wxWindow&) { unit.send(reply); });
    }

    // A unit that stores each block at once and says nothing of it: the
    // test answers for it.
    static UnitScript unit_answering_nothing_to_writes(const std::string& family)
    {
        UnitScript script;
        script.identity.family = family;
        script.quiet_writes = true;
        return script;
    }

    void expect_setup_sent() { dialogs.expect(DialogScript::ok()); }

    static bool starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }
};

TEST_F(ProgrammingTest, VentrixUnitIsWrittenInTwoBlocksAndReadBack)
{
    connect();
    nbook().set_lorOut(2);
    expect_setup_sent();
    send();
    const Strings sent = new_commands();
    EXPECT_EQ(shapes(sent), ventrix_round);
    // Each block is the one the list page shows, built from the form.
    ASSERT_EQ(sent.size(), ventrix_round.size());
    EXPECT_EQ(nbook().list_row(9)->GetLabelText().ToStdString(), sent[4] + "\r\n");
    EXPECT_EQ(nbook().list_row(10)->GetLabelText().ToStdString(), sent[7] + "\r\n");
    EXPECT_EQ(nbook().list_row(11)->GetLabelText(), "?EESETD=");
    EXPECT_EQ(progress.titles.back(), "QUORVEX programming progress");
    // The unit holds what was sent, and the operator is told so.
    ASSERT_EQ(dialogs.seen().back().title, "Setup sent");
    EXPECT_EQ(dialogs.seen().back().style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_EQ(unit.with([](ScriptedUnit& u) { return u.behaviour().memory.get("loran_out"); }), 2);
    EXPECT_TRUE(progress.saw("Reading back the 1st setup command from the unit"));
}

TEST_F(ProgrammingTest, MavrodekUnitGetsAThirdBlockWithTheFuelLevelsInTenths)
{
    connect(unit_answering_nothing_to_writes("MAVRODEK"));
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    nbook().set_fuelFull("123.4");
    nbook().set_fuelLow(" 2.3 ");
    unit.send("~WRITING TO EE");  // before Send: cleared, so it cannot count
    pump_for(100);
    for (const char* block : {"1st", "2nd", "3rd"}) {
        // The unit reports it is writing, and only then that it is done.
        unit_answers(wxString(block) + " setup command sent to the unit", "~WRITING TO EE");
        unit_answers(wxString(block) + " setup command being saved by the unit", "~WRITTEN");
    }
    expect_setup_sent();
    send();
    const Strings sent = new_commands();
    EXPECT_EQ(shapes(sent), mavrodek_round);
    // The fuel levels typed, in tenths; the rest as the unit holds it.
    ASSERT_EQ(sent.size(), mavrodek_round.size());
    EXPECT_EQ(sent[12], UnitScript().holding({{"fuel_low", 23}, {"fuel_full", 1234}}).write_command("~EESETD="));
    for (const char* block : {"1st", "2nd", "3rd"})
        EXPECT_TRUE(progress.saw(wxString(block) + " setup command being saved by the unit")) << block;
    EXPECT_EQ(dialogs.seen().back().title, "Setup sent");
    // What the unit was read back to hold.
    EXPECT_EQ(nbook().get_fuelFull(), 123.4);
    EXPECT_EQ(nbook().fuel_low_field()->GetValue(), "2.3");
}

TEST_F(ProgrammingTest, ErrorDuringTheSecondBlockStopsTheWrite)
{
    connect(unit_answering_nothing_to_writes("MAVRODEK"));
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    unit_answers("1st setup command sent to the unit", "~WRITTEN");
    unit_answers("2nd setup command sent to the unit", "~ERROR");
    dialogs.expect(DialogScript::ok());
    send();
    ASSERT_EQ(dialogs.seen().size(), 3u);
    EXPECT_EQ(dialogs.seen()[2].title, "2nd setup command sent to the unit");
    EXPECT_EQ(dialogs.seen()[2].message, "last command sent not recognized, retry");
    EXPECT_EQ(dialogs.seen()[2].style & wxICON_MASK, wxICON_NONE);
    pump_for(300);
    // The check, the first block and its read-back, "~EESET2=", then no
    // third block: the refused block is read into the model only, the form
    // keeping what it shows.
    EXPECT_EQ(shapes(new_commands()),
              (Strings{poll, "~VER", "~SETUP", "~SETUP2", "~SETUPD", "~EESET=", "~SETUP", "~SETUP2", "~EESET2=",
                       poll, "~SETUP2"}));
    EXPECT_EQ(nbook().list_row(13)->GetLabelText(), "~ERROR");
}

TEST_F(ProgrammingTest, CancelDuringTheFirstWaitSendsNothingMore)
{
    connect(unit_answering_nothing_to_writes("VENTRIX"));
    progress.cancel_when("1st setup command sent to the unit", 2);
    send();
    pump_for(300);
    // The check and "~EESET=": the unit, which may still be saving it, is not
    // asked what it holds until it has said it is done.
    EXPECT_EQ(shapes(new_commands()), (Strings{poll, "~VER", "~SETUP", "~SETUP2", "~EESET="}));
    EXPECT_EQ(progress.highest_value("1st setup command sent to the unit"), 2);
    EXPECT_TRUE(link().quiet_read_pending());
    unit.send("~WRITTEN");
    ASSERT_TRUE(pump_until([&] { return !link().quiet_read_pending(); }));
    EXPECT_EQ(new_commands(), (Strings{poll, "~SETUP"}));
}

TEST_F(ProgrammingTest, BrokenRuleIsReportedAndNothingIsSent)
{
    connect(unit_answering_nothing_to_writes("MAVRODEK"));
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    pump_for(100);
    nbook().set_lorOut(5);  // "Bendix D"
    const std::string traffic = spy();
    dialogs.expect(DialogScript::ok());
    send();
    ASSERT_EQ(dialogs.seen().size(), 3u);
    EXPECT_EQ(dialogs.seen()[2].title, "Invalid selection");
    EXPECT_EQ(dialogs.seen()[2].message, "The 'Bendix D' Nav Output Type is not valid for Mavrodek");
    pump_for(200);
    EXPECT_EQ(spy(), traffic);
    EXPECT_TRUE(new_commands().empty());
}

// A round cancelled while it checks the unit on the line queues no block.
TEST_F(ProgrammingTest, CancelWhileTheUnitIsCheckedQueuesNoBlock)
{
    connect(unit_answering_nothing_to_writes("VENTRIX"));
    unit.with([](ScriptedUnit& u) { u.behaviour().silent_to = {"~SETUP2"}; });  // the check waits
    progress.cancel_when("Checking that the unit on the line is the one read");
    const wxString block_row = nbook().list_row(9)->GetLabelText();
    send();
    EXPECT_EQ(nbook().list_row(9)->GetLabelText(), block_row);  // no block was queued

    pump_for(300);
    for (const std::string& command : new_commands())
        EXPECT_FALSE(starts(command, "~EESET")) << command;
}

TEST_F(ProgrammingTest, ATextFieldThatIsNotWhollyANumberRefusesTheRound)
{
    connect(unit_answering_nothing_to_writes("MAVRODEK"));
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    pump_for(100);
    const char* const decimal = "Type digits, with '.' as the decimal point.";
    const char* const whole = "Type a whole number.";
    struct Case {
        void (MyNotebook::*set)(wxString);
        const char* caption;
        const char* typed;
        const char* good;
        const char* advice;
    } const cases[] = {
        {&MyNotebook::set_fuelFull, "Full Fuel", "60,5", "45.5", decimal},  // a decimal comma read 60.0
        {&MyNotebook::set_fuelFull, "Full Fuel", "45.5 gal", "45.5", decimal},
        {&MyNotebook::set_fuelLow, "Low Fuel Warn Level", "", "12.0", decimal},
        {&MyNotebook::set_fuelLow, "Low Fuel Warn Level", " ", "12.0", decimal},
        {&MyNotebook::set_LKFac, "Left K-Factor (PPG)", "abc", "7700", whole},
        {&MyNotebook::set_RKFac, "Right K-Factor (PPG)", "7,600", "7600", whole},
        {&MyNotebook::set_LOff, "Left Offset (Hz)", "12.5", "12", whole},  // a whole number field
        {&MyNotebook::set_ROff, "Right Offset (Hz)", "-", "-3", whole},
        // Numbers, but wider than the unit's field: the third block would be
        // refused after the first two were written.
        {&MyNotebook::set_fuelFull, "Full Fuel", "12345.6", "45.5", "Type a number from 0.0 to 9999.9."},
        {&MyNotebook::set_fuelLow, "Low Fuel Warn Level", "-0.5", "12.0", "Type a number from 0.0 to 9999.9."},
        {&MyNotebook::set_LKFac, "Left K-Factor (PPG)", "99999999999", "7700", "Type a number from 0 to 999999."},
        {&MyNotebook::set_RKFac, "Right K-Factor (PPG)", "-10", "7600", "Type a number from 0 to 999999."},
        {&MyNotebook::set_LOff, "Left Offset (Hz)", "10000", "12", "Type a number from 0 to 9999."},
        // A negative offset goes out as dashes, which keep the unit's own:
        // only that one may stay.
        {&MyNotebook::set_LOff, "Left Offset (Hz)", "-3", "12", "Type a number from 0 to 9999."},
        {&MyNotebook::set_ROff, "Right Offset (Hz)", "-5", "-3",
         "Type a number from 0 to 9999, or the unit's own -3, which it keeps."},
    };
    // Numbers finer than the unit keeps: nothing is rounded behind the
    // operator's back.
    const struct Step {
        void (MyNotebook::*set)(wxString);
        const char* typed;
        const char* good;
        const char* refusal;
    } steps[] = {
        {&MyNotebook::set_LKFac, "7705", "7700",
         "Left K-Factor (PPG) is kept in steps of 10: 7705 would be stored as 7700."},
        {&MyNotebook::set_fuelFull, "12.34", "45.5", "Full Fuel is kept in steps of 0.1: 12.34 would be stored as 12.3."},
    };
    const std::string traffic = spy();
    for (const Step& step : steps) {
        (nbook().*step.set)(step.typed);
        dialogs.expect(DialogScript::ok());
        send();
        EXPECT_EQ(dialogs.seen().back().title, "Invalid number");
        EXPECT_EQ(dialogs.seen().back().message, wxString(step.refusal) + "\nNothing has been sent to the unit.");
        (nbook().*step.set)(step.good);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        (nbook().*c.set)(c.typed);
        progress.cancel_when("The 1st setup command is being sent");  // should a round start after all
        dialogs.expect(DialogScript::ok());
        send();
        const SeenDialog& box = dialogs.seen().back();
        EXPECT_EQ(box.title, "Invalid number");
        EXPECT_NE(box.message.Find(wxString(c.caption) + " holds \"" + c.typed + "\""), wxNOT_FOUND) << box.message;
        EXPECT_NE(box.message.Find(c.advice), wxNOT_FOUND) << box.message;
        EXPECT_NE(box.message.Find("Nothing has been sent to the unit."), wxNOT_FOUND) << box.message;
        (nbook().*c.set)(c.good);
    }
    pump_for(200);
    EXPECT_EQ(spy(), traffic);
    EXPECT_TRUE(new_commands().empty());
}

TEST_F(ProgrammingTest, ASetupReplyBetweenBlocksDoesNotReplaceTheEditsStillToBeSent)
{
    connect(unit_answering_nothing_to_writes("MAVRODEK"));
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    pump_for(100);
    nbook().set_fuelFull("60.5");
    // A late answer to an earlier request refills the form with the unit's
    // 45.5 while the first block is being written.
    unit_answers("1st setup command sent to the unit", UnitScript().memory.setupD_reply() + "\r\n~WRITTEN");
    unit_answers("2nd setup command sent to the unit", "~WRITTEN");
    unit_answers("3rd setup command sent to the unit", "~WRITTEN");
    expect_setup_sent();
    send();
    const Strings sent = new_commands();
    ASSERT_EQ(shapes(sent), mavrodek_round);
    EXPECT_EQ(sent[12], UnitScript().holding({{"fuel_full", 605}}).write_command("~EESETD="));
    EXPECT_EQ(nbook().get_fuelFull(), 60.5);
}

// After every Open the unit on the line is identified again; until then
// Send writes nothing, and once another unit has answered the form fits it.
TEST_F(ProgrammingTest, AnotherUnitOnTheSamePortIsIdentifiedBeforeSendWritesIt)
{
    connect(UnitScript());  // a VENTRIX unit
    EXPECT_EQ(nbook().engines_choice->GetCount(), 3u);
    unit.with([](ScriptedUnit& u) {
        u.behaviour().identity.family = "MAVRODEK";
        u.behaviour().silent_to = {"~VER"};  // not identified yet
    });
    give(ID_COM3);
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until_commands(2));  // its poll and "~VER"
    dialogs.expect(DialogScript::ok());
    send();
    ASSERT_FALSE(dialogs.seen().empty());
    EXPECT_EQ(dialogs.seen().back().title, "Unit not identified");
    EXPECT_NE(dialogs.seen().back().message.Find("Nothing has been sent to the unit."), wxNOT_FOUND);

    unit.with([](ScriptedUnit& u) { u.behaviour().silent_to.clear(); });
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); }));
    pump_for(100);
    EXPECT_EQ(win->GetStatusBar()->GetStatusText(2), "Product: MAVRODEK");
    EXPECT_EQ(nbook().engines_choice->GetCount(), 2u);  // no "No fuel" for a MAVRODEK unit
    for (const char* block : {"1st", "2nd", "3rd"})
        unit_answers(wxString(block) + " setup command sent to the unit", "~WRITTEN");
    new_commands();
    expect_setup_sent();
    send();
    const Strings sent = new_commands();
    ASSERT_EQ(shapes(sent), mavrodek_round);
    EXPECT_TRUE(starts(sent[12], "~EESETD=03,00120,00455,")) << sent[12];
}

// Unsupported software found after an Open does not end the program: its
// box is shown, the port closed, and Send refuses with the same text.
TEST_F(ProgrammingTest, UnsupportedSoftwareAfterAnOpenClosesThePort)
{
    connect(UnitScript());
    unit.with([](ScriptedUnit& u) { u.behaviour().identity.version = "94.62.80"; });
    dialogs.expect(DialogScript::ok());
    give(ID_COM3);
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return dialogs.all_answered(); }));
    const wxString refusal = "Quorvex Win does not support this Ventrix software\nContact Tavmor Technical Support";
    EXPECT_EQ(dialogs.seen().back().title, "Software version message");
    EXPECT_EQ(dialogs.seen().back().message, refusal);
    ASSERT_TRUE(pump_until([&] { return !link().is_port_open(); }));
    EXPECT_FALSE(window_gone());

    dialogs.expect(DialogScript::ok());
    send();
    EXPECT_EQ(dialogs.seen().back().message, refusal);
    pump_for(200);
    for (const std::string& command : new_commands())
        EXPECT_FALSE(starts(command, "~EESET")) << command;
}

// A field the unit reports without a value (dashes, or a field that does
// not read) is not the unit's value: the form shows it empty, Send writes
// it as dashes, which leave the unit's own value, and the report says it
// was not reported. A choice and a number in each block.
TEST_F(ProgrammingTest, FieldsReportedWithoutAValueAreWrittenAsDashes)
{
    UnitScript script = unit_answering_nothing_to_writes("MAVRODEK");
    for (const char* field : {"loran_out", "K_offset_L", "altim_type"})
        script.memory.report_without_value(field);
    script.memory.report_without_value("fEndur_type");
    script.holding({{"fuel_full", 800}});
    script.literal_replies["~SETUPD"] = {unit_setup::with_field(script.memory.setupD_reply(), "fuel_low", "00?50")};
    connect(script);
    pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); });
    pump_for(100);
    EXPECT_EQ(nbook().get_lorOut(), -1);
    EXPECT_EQ(nbook().get_altim(), -1);
    EXPECT_EQ(nbook().get_endur(), -1);
    EXPECT_EQ(nbook().fuel_low_field()->GetValue(), "");
    for (const char* block : {"1st", "2nd", "3rd"})
        unit_answers(wxString(block) + " setup command sent to the unit", "~WRITTEN");
    expect_setup_sent();
    send();
    const Strings sent = new_commands();
    ASSERT_EQ(shapes(sent), mavrodek_round);
    const std::set<std::string> without = {"loran_out", "K_offset_L", "altim_type", "fEndur_type", "fuel_low"};
    EXPECT_EQ(sent[5], script.write_command("~EESET=", without));
    EXPECT_EQ(sent[8], script.write_command("~EESET2=", without));
    EXPECT_EQ(sent[12], script.write_command("~EESETD=", without));
    EXPECT_EQ(dialogs.seen().back().title, "Setup sent");

    // Print goes on too; the print dialog is cancelled here.
    dialogs.expect(DialogScript::type("PN"));
    dialogs.expect(DialogScript::type("SN"));
    dialogs.expect(DialogScript::cancel());
    dialogs.expect(DialogScript::ok());
    give(ID_PRINT);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(dialogs.seen().back().message, "You canceled printing");
}

}  // namespace
