// Send and Print against the unit that is on the line now: a unit changed at
// its connector while the port stays open, a closed port, an Open that finds
// the same unit or another, and a version line that cannot be read.
#include <algorithm>
#include <wx/menu.h>

#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "serial.h"
#include "file_text.h"
#include "remcal.h"
#include "scratch_folder.h"
#include "window_fixture.h"

namespace {

const std::string poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

bool starts(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

std::vector<std::string> setup_writes(const std::vector<std::string>& commands)
{
    std::vector<std::string> writes;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(writes),
                 [](const std::string& c) { return starts(c, "~EESET"); });
    return writes;
}

// Unit A: a MAVRODEK unit whose every block the window has read.
UnitScript unit_a()
{
    return UnitScript::mavrodek();
}

// Unit A with another fuel block: endurance 1, low fuel 5.0, full fuel 30.0,
// baro units 0.
UnitScript unit_a_with_another_fuel_block()
{
    UnitScript script = unit_a();
    script.holding({{"fEndur_type", 1}, {"fuel_low", 50}, {"fuel_full", 300}, {"baro_type", 0}});
    return script;
}

class UnitOnLineTest : public WindowTest {
protected:
    void connect_unit_a()
    {
        connect(unit_a());
        ASSERT_TRUE(pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); }));
        pump_for(100);
        new_commands();
    }

    // The unit on the line answers, from now on, as `script` says.
    void unit_becomes(const UnitScript& script)
    {
        unit.with([&](ScriptedUnit& u) { u.behaviour() = script; });
    }

    // Every block the round sends is reported written at once.
    void unit_writes_every_block()
    {
        for (const char* block : {"1st", "2nd", "3rd"})
            progress.when_shown(wxString(block) + " setup command sent to the unit", -1,
                                [this](wxWindow&) { unit.send("~WRITTEN"); });
    }

    // Send into a unit that stores every block: the blocks it received. The
    // round ends telling the operator the unit holds them.
    std::vector<std::string> send_written()
    {
        new_commands();
        dialogs.expect(DialogScript::ok());
        give(ID_PROGRAM);
        EXPECT_EQ(dialogs.seen().back().title, "Setup sent");
        pump_for(200);
        return setup_writes(new_commands());
    }

    bool identified() const { return link().identified_connection() == link().connection(); }

    // Port > Close, then Port > Open, until the unit on the line is
    // identified on the new connection.
    void close_and_open()
    {
        const unsigned before = link().connection();
        give(ID_PORT_CLOSE);
        give(ID_PORT_OPEN);
        ASSERT_TRUE(pump_until([&] { return link().connection() > before && identified(); }));
    }

    wxString status(int field) const { return win->GetStatusBar()->GetStatusText(field); }
};

// Unit A is unplugged at its connector and unit B plugged in, the adapter
// and the harness staying in: no port event tells the window.
struct ChangedUnit {
    const char* what;
    UnitScript (*unit_b)();
};

const ChangedUnit changed_units[] = {
    {"another setup",
     [] {
         UnitScript b = unit_a_with_another_fuel_block();
         b.holding({{"loran_in", 3}, {"loran_out", 2}, {"loran_baud", 1}, {"K_factor_L", 800}, {"K_factor_R", 800},
                    {"K_offset_L", 0}, {"K_offset_R", 0}, {"fuel_units", 1}, {"eng_type", 0}, {"SSEC_type", 5}});
         return b;
     }},
    {"another fuel block only",
     [] {
         UnitScript b = unit_a();
         b.holding({{"fuel_full", 456}});
         return b;
     }},
    {"another family",
     [] {
         UnitScript b;
         b.identity.family = "VENTRIX";
         return b;
     }},
    {"another software date, the same setup",
     [] {
         UnitScript b = unit_a();
         b.identity.date = "02/02/02";
         return b;
     }},
};

class ChangedUnitTest : public UnitOnLineTest, public testing::WithParamInterface<ChangedUnit> {};

TEST_P(ChangedUnitTest, SendWritesNothingIntoIt)
{
    connect_unit_a();
    nbook().set_fuelFull("50.0");  // the operator's edit
    unit_becomes(GetParam().unit_b());
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    ASSERT_FALSE(dialogs.seen().empty());
    const SeenDialog& box = dialogs.seen().back();
    EXPECT_EQ(box.title, "Another unit on the line");
    EXPECT_NE(box.message.Find("Request (Alt-Q)"), wxNOT_FOUND) << box.message;
    EXPECT_NE(box.message.Find("Nothing has been sent to the unit."), wxNOT_FOUND) << box.message;
    pump_for(300);
    const std::vector<std::string> sent = new_commands();
    EXPECT_TRUE(setup_writes(sent).empty()) << sent.size();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "~VER"), sent.end());
    // The form keeps what the operator sees; the status line names no unit.
    EXPECT_EQ(nbook().get_fuelFull(), 50.0);
    EXPECT_EQ(status(2), "");

    // Send and Print check the unit on the line again, each time: B is
    // still there. The part and serial numbers typed are offered again.
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    EXPECT_EQ(dialogs.seen().back().title, "Another unit on the line");
    for (const char* typed : {"PN-1", "SN-2"})
        dialogs.expect(DialogScript::type(typed));
    dialogs.expect(DialogScript::ok());
    give(ID_PRINT);
    EXPECT_EQ(dialogs.seen().back().title, "Another unit on the line");
    EXPECT_NE(dialogs.seen().back().message.Find("Nothing has been printed."), wxNOT_FOUND);
    dialogs.expect(DialogScript::cancel());
    give(ID_PRINT);
    EXPECT_EQ(dialogs.seen().back().title, "Enter the units' part number");
    EXPECT_EQ(dialogs.seen().back().text, "PN-1");
    pump_for(200);
    EXPECT_TRUE(setup_writes(new_commands()).empty());
}

INSTANTIATE_TEST_SUITE_P(UnitB, ChangedUnitTest, testing::ValuesIn(changed_units),
                         [](const testing::TestParamInfo<ChangedUnit>& param) {
                             return "Case" + std::to_string(param.index);
                         });

TEST_F(UnitOnLineTest, RequestReadsTheChangedUnitAndSendThenWritesIt)
{
    connect_unit_a();
    unit_becomes(unit_a_with_another_fuel_block());
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    ASSERT_EQ(dialogs.seen().back().title, "Another unit on the line");
    give(ID_REQUEST);
    ASSERT_TRUE(pump_until([&] { return identified() && link().got_msg_type(SerialThread::msg_SETUPD); }));
    pump_for(100);
    EXPECT_EQ(status(2), "Product: MAVRODEK");
    EXPECT_EQ(nbook().fuel_low_field()->GetValue(), "5.0");
    const std::vector<std::string> writes = send_written();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2], unit_a_with_another_fuel_block().write_command("~EESETD="));
}

// The same unit answers the check as it answered before: the round goes on,
// its blocks after the check's answers.
TEST_F(UnitOnLineTest, TheSameUnitIsCheckedThenWritten)
{
    connect_unit_a();
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    const std::vector<std::string> sent = new_commands();
    const std::vector<std::string> check(sent.begin(), sent.begin() + std::min<std::ptrdiff_t>(5, static_cast<std::ptrdiff_t>(sent.size())));
    EXPECT_EQ(check, (std::vector<std::string>{poll, "~VER", "~SETUP", "~SETUP2", "~SETUPD"}));
    EXPECT_EQ(setup_writes(sent).size(), 3u);
    EXPECT_TRUE(progress.saw("Checking that the unit on the line is the one read"));
}

TEST_F(UnitOnLineTest, PrintChecksTheUnitAfterTheNumbersAreTyped)
{
    connect_unit_a();
    UnitScript b = unit_a();
    b.holding({{"OAT_C_cal", 13}});
    unit_becomes(b);
    dialogs.expect(DialogScript::type("PN-1"));
    dialogs.expect(DialogScript::type("SN-2"));
    dialogs.expect(DialogScript::ok());
    give(ID_PRINT);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(dialogs.seen().back().title, "Another unit on the line");
    EXPECT_NE(dialogs.seen().back().message.Find("Nothing has been printed."), wxNOT_FOUND);
}

// A closed port reaches no unit: the commands that would only queue lines
// say so at once and queue nothing.
TEST_F(UnitOnLineTest, CommandsOnAClosedPortSayHowToOpenItAndQueueNothing)
{
    connect_unit_a();
    give(ID_PORT_CLOSE);
    pump_for(100);
    const std::string traffic = spy();
    for (const int command : {ID_PROGRAM, ID_REQUEST, ID_DIAG, ID_FREQ, ID_REBOOT}) {
        SCOPED_TRACE(command);
        dialogs.expect(DialogScript::ok());
        give(command);
        const SeenDialog& box = dialogs.seen().back();
        EXPECT_EQ(box.title, "Port closed");
        EXPECT_NE(box.message.Find("Port > Open"), wxNOT_FOUND) << box.message;
    }
    // Nothing waits in the queue for the next open.
    EXPECT_EQ(spy(), traffic);
    const unsigned before = link().connection();
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return link().connection() > before && identified(); }));
    pump_for(200);
    for (const std::string& command : new_commands())
        EXPECT_FALSE(starts(command, "~EESET") || command == "~REBOOT" || command == "~FRQ" || command == "~MASTER2")
            << command;
}

// Close and Open on the same unit keep the operator's edits: it answers as
// before, and Send writes what the form shows.
TEST_F(UnitOnLineTest, TheSameUnitAfterCloseAndOpenKeepsTheEdits)
{
    connect_unit_a();
    nbook().set_fuelFull("50.0");
    nbook().set_lorOut(2);
    close_and_open();
    pump_for(200);
    EXPECT_EQ(status(0), "same unit: form kept");
    EXPECT_EQ(status(2), "Product: MAVRODEK");
    EXPECT_EQ(nbook().get_fuelFull(), 50.0);
    EXPECT_EQ(nbook().get_lorOut(), 2);
    const std::vector<std::string> writes = send_written();
    ASSERT_EQ(writes.size(), 3u);
    UnitScript edited = unit_a();
    edited.holding({{"loran_out", 2}, {"fuel_full", 500}});
    EXPECT_EQ(writes[0], edited.write_command("~EESET="));
    EXPECT_EQ(writes[2], edited.write_command("~EESETD="));
}

TEST_F(UnitOnLineTest, AnotherUnitAfterCloseAndOpenFillsTheForm)
{
    connect_unit_a();
    nbook().set_fuelFull("50.0");
    unit_becomes(unit_a_with_another_fuel_block());
    give(ID_PORT_CLOSE);
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return status(0) == "another unit: setup read again"; }));
    EXPECT_TRUE(identified());
    EXPECT_EQ(nbook().get_fuelFull(), 30.0);
    EXPECT_EQ(nbook().fuel_low_field()->GetValue(), "5.0");
}

// The version line of the unit on the line does not read (its date is cut
// short): it is not identified, and the boxes say why, quoting the line. (A
// VENTRIX unit: one of unknown software passes the start-up checks.)
TEST_F(UnitOnLineTest, AVersionLineThatDoesNotReadIsQuotedAndNothingIsWritten)
{
    UnitScript script;
    script.identity.version = "93.10.80";
    const std::string cut = script.identity.version_reply().substr(0, 100);
    script.literal_replies["~VER"] = {cut};
    connect(script);
    pump_for(200);
    EXPECT_FALSE(identified());
    EXPECT_EQ(status(2), "Product: unknown");
    for (const int command : {ID_PROGRAM, ID_PRINT}) {
        dialogs.expect(DialogScript::ok());
        give(command);
        const SeenDialog& box = dialogs.seen().back();
        EXPECT_EQ(box.title, "Unit not identified");
        EXPECT_NE(box.message.Find("\"" + cut + "\""), wxNOT_FOUND) << box.message;
        EXPECT_NE(box.message.Find("could not be understood"), wxNOT_FOUND) << box.message;
    }
    pump_for(200);
    EXPECT_TRUE(setup_writes(new_commands()).empty());
}

// The unit refuses the second block after storing the first: Send, given
// again as the box invites, finds the unit holding that first block (read
// back into the model, not onto the form) and writes the round again.
TEST_F(UnitOnLineTest, SendGivenAgainAfterARefusedBlockIsNotTakenForAnotherUnit)
{
    connect_unit_a();
    unit.with([](ScriptedUnit& u) { u.behaviour().error_to = {"~EESET2"}; });
    nbook().set_lorOut(2);
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    EXPECT_EQ(dialogs.seen().back().message, "last command sent not recognized, retry");
    ASSERT_EQ(unit.with([](ScriptedUnit& u) { return u.behaviour().memory.get("loran_out"); }), 2);
    unit.with([](ScriptedUnit& u) { u.behaviour().error_to.clear(); });
    nbook().set_fuelFull("50.0");  // edited meanwhile: kept on the form

    const std::size_t boxes = dialogs.seen().size();
    const std::vector<std::string> writes = send_written();
    EXPECT_EQ(dialogs.seen().size(), boxes + 1) << dialogs.describe();  // "Setup sent" alone
    ASSERT_EQ(writes.size(), 3u);
    UnitScript edited = unit_a();
    edited.holding({{"loran_out", 2}, {"fuel_full", 500}});
    EXPECT_EQ(writes[0], edited.write_command("~EESET="));
    EXPECT_EQ(writes[2], edited.write_command("~EESETD="));
}

// A version line that does not read, from a unit identified before (a
// unit powered up with the harness in, its banner garbled): it is not known
// any more, and nothing is written or printed for it.
TEST_F(UnitOnLineTest, AGarbledVersionLineOnAnIdentifiedUnitStopsSendAndPrint)
{
    connect_unit_a();
    const std::string garbled = "    VENTRIX   Air Data Computer with Fuel Flow   garbled";
    unit.send(garbled);
    ASSERT_TRUE(pump_until([&] { return status(2) == "Product: unknown"; }));
    for (const int command : {ID_PROGRAM, ID_PRINT}) {
        dialogs.expect(DialogScript::ok());
        give(command);
        EXPECT_EQ(dialogs.seen().back().title, "Unit not identified");
        EXPECT_NE(dialogs.seen().back().message.Find("\"" + garbled + "\""), wxNOT_FOUND)
            << dialogs.seen().back().message;
    }
    pump_for(200);
    EXPECT_TRUE(setup_writes(new_commands()).empty());
}

// While the unit is identified after an Open, Send says to wait (Request
// would throw the form's edits away); with the port closed, it says so.
TEST_F(UnitOnLineTest, SendWhileTheUnitIsIdentifiedOrThePortClosedSaysWhatToDo)
{
    connect_unit_a();
    unit.with([](ScriptedUnit& u) { u.behaviour().silent_to = {"~SETUPD"}; });
    const unsigned before = link().connection();
    give(ID_PORT_CLOSE);
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return link().connection() > before && unit.with([](ScriptedUnit& u) {
                                            return u.count("~SETUPD") >= 2;
                                        }); }));
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    EXPECT_EQ(dialogs.seen().back().title, "Unit not identified");
    EXPECT_NE(dialogs.seen().back().message.Find("being identified"), wxNOT_FOUND) << dialogs.seen().back().message;

    give(ID_PORT_CLOSE);
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    EXPECT_EQ(dialogs.seen().back().title, "Port closed");
}

// The rate left to the program at start-up: Port > Open searches again for
// a unit that now answers at another rate.
TEST_F(UnitOnLineTest, AfterTheRateWasFoundAtStartUpPortOpenSearchesAgain)
{
    unit.with([](ScriptedUnit& u) { u.behaviour() = unit_a(); });
    dialogs.expect(DialogScript::ok());
    dialogs.expect(DialogScript::close_box());
    open_window();
    ASSERT_TRUE(pump_until([&] { return identified() && link().get_query_state() == SerialThread::q_DONE; }));
    give(ID_PORT_CLOSE);
    unit.with([](ScriptedUnit& u) { u.behaviour().rate = 4800; });
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return link().get_baud() == 4800 && identified(); }));
}

// The Port menu marks the port the connect sequence opened, and the rate
// the unit answered at: Close then Open reopens exactly that.
TEST_F(UnitOnLineTest, ThePortMenuMarksThePortAndRateInUse)
{
    connect_unit_a();
    wxMenuBar* menus = win->GetMenuBar();
    EXPECT_TRUE(menus->IsChecked(ID_COM3));
    EXPECT_FALSE(menus->IsChecked(ID_COM1));
    EXPECT_TRUE(menus->IsChecked(ID_BAUD_9600));
    EXPECT_EQ(win->menu_port(), '3');
    close_and_open();
    EXPECT_TRUE(link().is_port_open());
}

}  // namespace

namespace {

// Unit A as a unit that serves its line while it saves a block, from its
// memory as it was, and takes its time saving.
UnitScript unit_a_answering_while_it_saves()
{
    UnitScript script = unit_a();
    script.answers_while_writing = true;
    script.write_time = std::chrono::milliseconds(3000);
    return script;
}

class SavingUnitTest : public UnitOnLineTest {
protected:
    void connect_saving_unit()
    {
        connect(unit_a_answering_while_it_saves());
        ASSERT_TRUE(pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); }));
        pump_for(100);
        // Where in the unit's commands it said "~WRITTEN" each time.
        unit.with([this](ScriptedUnit& u) {
            u.after_sending = [this, &u](const std::string& line, UnitScript&) {
                if (line == "~WRITTEN")
                    written_at.push_back(u.commands().size());
            };
        });
        new_commands();
    }

    // Send with an edit, given up while the unit saves the first block.
    void send_cancelled_while_saving()
    {
        nbook().set_engines(0);
        progress.cancel_when("1st setup command being saved by the unit");
        give(ID_PROGRAM);
        ASSERT_TRUE(progress.saw("1st setup command being saved by the unit"));
    }

    std::vector<std::size_t> written_at;
};

}  // namespace

// Cancel while the unit saves a block: what the unit holds is asked for only
// once it has said it is done, so the same unit is never taken for another,
// and Print and Send find it as it is.
TEST_F(SavingUnitTest, CancelWhileTheUnitSavesABlockLeavesItTheSameUnit)
{
    connect_saving_unit();
    send_cancelled_while_saving();
    ASSERT_TRUE(pump_until([&] { return !link().quiet_read_pending(); }));
    const std::vector<std::string> heard = unit.commands();
    ASSERT_EQ(written_at.size(), 1u);
    // No block asked for between "~EESET=" and the unit's "~WRITTEN": it
    // would have been reported as it was before the write.
    const auto block_out = std::find_if(heard.begin(), heard.end(), [](const std::string& c) { return starts(c, "~EESET="); });
    ASSERT_NE(block_out, heard.end());
    for (auto c = block_out; c < heard.begin() + static_cast<std::ptrdiff_t>(written_at[0]); ++c)
        EXPECT_FALSE(starts(*c, "~SETUP")) << *c;
    EXPECT_EQ(heard.back(), "~SETUP");

    // The report checks the unit, finds it the same and prints.
    dialogs.expect(DialogScript::type("PN-1"));
    dialogs.expect(DialogScript::type("SN-2"));
    dialogs.expect(DialogScript::cancel());  // the print dialog
    dialogs.expect(DialogScript::ok());
    give(ID_PRINT);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(dialogs.seen().back().message, "You canceled printing");
    // Send goes through: the form still holds the edit.
    const std::vector<std::string> writes = send_written();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0], unit_a().holding({{"eng_type", 0}}).write_command("~EESET="));
}

// Send given again at once after that Cancel: the cancelled block's late
// "~WRITTEN" counts for nothing of the new round, whose first block goes out
// only once the unit has said it, and whose blocks are each read back.
TEST_F(SavingUnitTest, SendAgainAtOnceWaitsForTheUnitToFinishTheCancelledBlock)
{
    connect_saving_unit();
    send_cancelled_while_saving();
    const std::size_t before = unit.commands().size();
    const std::vector<std::string> writes = send_written();
    ASSERT_EQ(writes.size(), 3u);
    const std::vector<std::string> heard = unit.commands();
    const auto second_first_block =
        std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end(),
                     [](const std::string& c) { return starts(c, "~EESET="); });
    ASSERT_NE(second_first_block, heard.end());
    ASSERT_FALSE(written_at.empty());
    EXPECT_GE(static_cast<std::size_t>(second_first_block - heard.begin()), written_at[0]);
    EXPECT_EQ(unit.with([](ScriptedUnit& u) { return u.behaviour().memory.get("eng_type"); }), 0);
    EXPECT_EQ(nbook().get_engines(), 0);
}

// "~ERROR" to the fuel block: the operator's values stay on the form, the
// model learns what the unit holds, and Send given again sends what the
// operator meant.
TEST_F(UnitOnLineTest, AFuelBlockRefusedKeepsTheOperatorsValuesForTheRetry)
{
    connect_unit_a();
    nbook().set_fuelFull("50.0");
    unit.with([](ScriptedUnit& u) { u.behaviour().error_to = {"~EESETD"}; });
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    EXPECT_EQ(dialogs.seen().back().message, "last command sent not recognized, retry");
    ASSERT_TRUE(pump_until([&] { return !link().quiet_read_pending(); }));
    pump_for(100);
    EXPECT_EQ(nbook().get_fuelFull(), 50.0);
    {
        wxMutexLocker lock(win->model()->get_mutex());
        EXPECT_EQ(win->model()->getFuelFull(), 455);
    }
    unit.with([](ScriptedUnit& u) { u.behaviour().error_to.clear(); });
    const std::vector<std::string> writes = send_written();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2], unit_a().holding({{"fuel_full", 500}}).write_command("~EESETD="));
}

// After another unit answered, the operator's form is kept: Save Setup writes
// it with the unit it was read from, and Request asks before it replaces the
// changes not sent.
TEST_F(UnitOnLineTest, AfterAnotherUnitTheFormIsSavedAndRequestAsksFirst)
{
    connect_unit_a();
    nbook().set_fuelFull("50.0");
    unit_becomes(unit_a_with_another_fuel_block());
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    ASSERT_EQ(dialogs.seen().back().title, "Another unit on the line");

    ScratchFolder folder;
    const std::string path = folder.path() + "/kept.setup";
    win->set_setup_file_chooser([path](bool, const wxString&) { return wxString::FromUTF8(path); });
    give(ID_SAVE_SETUP);
    EXPECT_EQ(status(0), "Setup file saved");
    EXPECT_NE(read_file(path).find("full_fuel = 500"), std::string::npos) << read_file(path);
    EXPECT_NE(read_file(path).find("family = MAVRODEK"), std::string::npos);

    new_commands();
    dialogs.expect(DialogScript::answer(wxID_NO));
    give(ID_REQUEST);
    const SeenDialog& asked = dialogs.seen().back();
    EXPECT_EQ(asked.title, "Changes not sent");
    EXPECT_NE(asked.message.Find("Full Fuel: 50.0 (read from the unit: 45.5)"), wxNOT_FOUND) << asked.message;
    EXPECT_NE(asked.message.Find("Save Setup"), wxNOT_FOUND) << asked.message;
    pump_for(200);
    EXPECT_TRUE(new_commands().empty());
    EXPECT_EQ(nbook().get_fuelFull(), 50.0);

    dialogs.expect(DialogScript::answer(wxID_YES));
    give(ID_REQUEST);
    ASSERT_TRUE(pump_until([&] { return identified() && link().got_msg_type(SerialThread::msg_SETUPD); }));
    pump_for(100);
    EXPECT_EQ(nbook().get_fuelFull(), 30.0);
}

// With the port closed (the unit programmed, then unplugged at the desk),
// Print prints what was read from it; numbers typed for a report that was
// not printed are offered again.
TEST_F(UnitOnLineTest, PrintWithThePortClosedPrintsWhatWasRead)
{
    connect_unit_a();
    give(ID_PORT_CLOSE);
    dialogs.expect(DialogScript::type("PN-1"));
    dialogs.expect(DialogScript::type("SN-2"));
    dialogs.expect(DialogScript::cancel());
    dialogs.expect(DialogScript::ok());
    give(ID_PRINT);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(dialogs.seen().back().message, "You canceled printing");
    dialogs.expect(DialogScript::cancel());
    give(ID_PRINT);
    EXPECT_EQ(dialogs.seen().back().title, "Enter the units' part number");
    EXPECT_EQ(dialogs.seen().back().text, "PN-1");
}
