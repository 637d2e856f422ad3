// Spy > Save Traffic: the raw-traffic page's text, as it shows, into the
// file picked, replacing it whole; a failure told in a box.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <wx/filedlg.h>

#include "file_text.h"
#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "scratch_folder.h"
#include "timed_name.h"
#include "window_fixture.h"

namespace {

using SaveTrafficTest = WindowTest;
using Names = std::vector<std::string>;

Names names_in(const std::string& folder)
{
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The toolkit's file dialog gives its path only once the operator has used
// it; the dialog is checked as offered, and the saving given a path.
TEST_F(SaveTrafficTest, OffersToSaveUnderATimedNameAskingBeforeItReplacesAFile)
{
    connect();
    dialogs.expect(DialogScript::cancel());
    give(ID_SAVE_TRAFFIC);
    ASSERT_TRUE(dialogs.all_answered());
    const SeenDialog& asked = dialogs.seen().back();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.title, "Save Traffic");
    // "quorvex-traffic-YYYYMMDD-HHMMSS.txt"
    const std::string name = asked.message.ToStdString();
    EXPECT_TRUE(has_shape(name, "quorvex-traffic-########-######.txt")) << name;
    EXPECT_EQ(asked.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

TEST_F(SaveTrafficTest, SavesThePageAsShownOverTheFileWhole)
{
    connect();
    ScratchFolder folder;
    const std::string path = folder.file("traffic.txt");
    std::ofstream(path) << "an older save, which goes whole\n";
    // A byte from the unit that is no ASCII shows as the byte it was, and
    // is saved as it shows.
    nbook().spy_append(wxString("~JUNK") + wxUniChar(0xFF));

    EXPECT_TRUE(win->save_traffic(path));
    const std::string saved = read_file(path);
    EXPECT_EQ(saved, nbook().spy_text().utf8_string());
    EXPECT_NE(saved.find("\n~VER\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\n~JUNK\\xFF\n"), std::string::npos) << saved;
    EXPECT_EQ(names_in(folder.path()), Names{"traffic.txt"});  // nothing left beside it
    EXPECT_EQ(dialogs.seen().size(), 2u);  // the connect's only
}

TEST_F(SaveTrafficTest, AFailureIsShownNamingTheFileAndTheReason)
{
    connect();
    ScratchFolder folder;
    const std::string unwritable = folder.file("missing/traffic.txt");
    dialogs.expect(DialogScript::ok());
    EXPECT_FALSE(win->save_traffic(unwritable));
    ASSERT_TRUE(dialogs.all_answered());
    const SeenDialog& told = dialogs.seen().back();
    EXPECT_EQ(told.kind, "message");
    EXPECT_EQ(told.title, "Save Traffic");
    EXPECT_NE(told.message.find(unwritable), wxString::npos) << told.message;
    EXPECT_NE(told.message.find(std::strerror(ENOENT)), wxString::npos) << told.message;
    EXPECT_TRUE(names_in(folder.path()).empty());
}

}  // namespace
