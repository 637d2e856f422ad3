// File > Save Setup... and Open Setup... against a scripted unit: what is
// saved is what Send would write, a file comes onto the form only whole and
// only for a unit it fits, and Send then writes the file's setup.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "setup_file.h"
#include "window_fixture.h"

namespace {

class SetupFilesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        char pattern[] = "/tmp/quorvex-setup-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static UnitScript mavrodek()
    {
        UnitScript script;
        script.identity.family = "MAVRODEK";
        script.identity.version = "93.10.80";
        return script;
    }

    void connect_mavrodek()
    {
        connect(mavrodek());
        ASSERT_TRUE(pump_until([&] { return link().got_msg_type(SerialThread::msg_SETUPD); }));
        pump_for(100);
    }

    // The file picked as an operator would pick it in the file dialog.
    void pick_file(const std::string& path)
    {
        win->set_setup_file_chooser([path, this](bool, const wxString&) {
            ++files_picked;
            return wxString::FromUTF8(path);
        });
    }

    static std::string text_of(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    const SeenDialog& last_dialog() const { return dialogs.seen().back(); }

    std::string folder;
    int files_picked = 0;
};

TEST_F(SetupFilesTest, SavedSetupIsTheFormsAndOpensBackOntoTheForm)
{
    connect_mavrodek();
    nbook().set_fuelFull("123.4");
    nbook().set_LKFac("7710");
    const std::string path = folder + "/unit.setup";
    pick_file(path);
    give(ID_SAVE_SETUP);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    const std::string text = text_of(path);
    EXPECT_NE(text.find("family = MAVRODEK\n"), std::string::npos) << text;
    EXPECT_NE(text.find("full_fuel = 1234 "), std::string::npos) << text;
    // What Send writes: the K-factor in the unit's tens.
    EXPECT_NE(text.find("left_k_factor = 771 "), std::string::npos) << text;

    nbook().set_fuelFull("1.0");
    nbook().set_lorIn(0);
    pick_file(path);
    give(ID_OPEN_SETUP);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(nbook().get_fuelFull(), 123.4);
    EXPECT_EQ(nbook().get_lorIn(), 2);
    EXPECT_EQ(nbook().get_LKFac(), 7710);
    EXPECT_EQ(files_picked, 2);
    EXPECT_EQ(dialogs.seen().size(), 2u) << dialogs.describe();  // the port and the rate: no box

    // Send writes the file's setup, not a word more.
    new_commands();
    dialogs.expect(DialogScript::ok());
    give(ID_PROGRAM);
    EXPECT_EQ(dialogs.seen().back().title, "Setup sent");
    std::vector<std::string> writes;
    for (const std::string& command : new_commands()) {
        if (command.rfind("~EESET", 0) == 0)
            writes.push_back(command);
    }
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2], mavrodek().holding({{"fuel_full", 1234}, {"K_factor_L", 771}}).write_command("~EESETD="));
}

TEST_F(SetupFilesTest, ABadFileIsRefusedAndTheFormIsLeftAsItWas)
{
    connect_mavrodek();
    remcal tables;
    const std::string good = [&] {
        const std::string path = folder + "/good.setup";
        pick_file(path);
        give(ID_SAVE_SETUP);
        return text_of(path);
    }();
    ASSERT_TRUE(read_setup_file(good, tables).ok);
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } const cases[] = {
        {"the other family", [&] {
             std::string text = good;
             text.replace(text.find("MAVRODEK"), 8, "VENTRIX");
             return text;
         }(), "is not a setting of a VENTRIX unit"},
        {"a code with no entry", [&] {
             std::string text = good;
             text.replace(text.find("nav_input = 2"), 13, "nav_input = 77");
             return text;
         }(), "no such choice"},
        {"a settings file", "[Ports]\nCOM1=/dev/ttyUSB0\n", "is not \"name = value\""},
    };
    nbook().set_fuelFull("99.9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/bad.setup";
        write(path, c.text);
        pick_file(path);
        dialogs.expect(DialogScript::ok());
        give(ID_OPEN_SETUP);
        ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
        EXPECT_EQ(last_dialog().title, "Setup file refused");
        EXPECT_NE(last_dialog().message.Find(c.says), wxNOT_FOUND) << last_dialog().message;
        EXPECT_NE(last_dialog().message.Find("bad.setup, "), wxNOT_FOUND) << last_dialog().message;
        EXPECT_NE(last_dialog().message.Find("The form has not been changed."), wxNOT_FOUND);
        EXPECT_EQ(nbook().get_fuelFull(), 99.9);
        EXPECT_EQ(nbook().get_lorIn(), 2);
    }
}

// A MAVRODEK's form hides the altimeter type and K-factor table, which
// Send writes all the same: a file that changes them says so.
TEST_F(SetupFilesTest, FieldsTheFormHidesAreNamedWhenAFileChangesThem)
{
    connect_mavrodek();
    const std::string path = folder + "/unit.setup";
    pick_file(path);
    give(ID_SAVE_SETUP);
    std::string text = text_of(path);
    write(path, text.replace(text.find("altimeter_type = 5"), 18, "altimeter_type = 7"));
    dialogs.expect(DialogScript::ok());
    give(ID_OPEN_SETUP);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(last_dialog().title, "Fields not on the form");
    EXPECT_NE(last_dialog().message.Find("Altimeter Type: Type 7 (was Type 5)"), wxNOT_FOUND) << last_dialog().message;
    EXPECT_EQ(last_dialog().message.Find("K-Factor Table"), wxNOT_FOUND) << last_dialog().message;
    EXPECT_EQ(nbook().get_altim(), 7);

    // The same file again changes nothing hidden: no box.
    const std::size_t boxes = dialogs.seen().size();
    give(ID_OPEN_SETUP);
    EXPECT_EQ(dialogs.seen().size(), boxes);
}

TEST_F(SetupFilesTest, NothingIsSavedOfAFormSendWouldRefuse)
{
    connect_mavrodek();
    nbook().set_fuelFull("60,5");
    dialogs.expect(DialogScript::ok());
    give(ID_SAVE_SETUP);
    ASSERT_TRUE(dialogs.all_answered()) << dialogs.describe();
    EXPECT_EQ(last_dialog().title, "Invalid number");
    EXPECT_NE(last_dialog().message.Find("Nothing has been saved."), wxNOT_FOUND) << last_dialog().message;

    nbook().set_fuelFull("60.5");
    nbook().set_lorOut(5);  // "Bendix D": not for a MAVRODEK
    dialogs.expect(DialogScript::ok());
    give(ID_SAVE_SETUP);
    EXPECT_EQ(last_dialog().title, "Invalid selection");
    // No file was asked for either.
    EXPECT_EQ(files_picked, 0);
}

}  // namespace
