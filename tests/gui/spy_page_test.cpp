// The "spy" page on a connected window, with the unit's lines coming
// through the real serial thread: every line reaches the page in a form the
// operator can read and save.
#include <string>

#include "file_text.h"
#include "my_frame.h"
#include "note_book.h"
#include "scratch_folder.h"
#include "window_fixture.h"

namespace {

using SpyPageTest = WindowTest;

// A NUL among good lines once cost the page the whole chunk it came in.
TEST_F(SpyPageTest, EveryLineOfAChunkReachesThePageItsOddBytesShownEscaped)
{
    connect();
    const char sent[] = "GOOD1\r\nBAD\0x\r\nGOOD2\r\n"
                        "ctl\x01" "esc\x1b" "del\x7f" "tab\t" "back\\slash" "\x80" "\xa9" "\xff" "end\r\n";
    const std::string chunk(sent, sizeof sent - 1);  // in one write, its NUL included
    unit.with([&](ScriptedUnit& u) { u.line().send(chunk); });
    // Later, in a chunk of its own: once it shows, the first is on the page.
    pump_for(200);
    unit.send("AFTER");
    ASSERT_TRUE(pump_until([&] { return spy().find("AFTER\n") != std::string::npos; }));

    EXPECT_NE(spy().find("\nGOOD1\nBAD\\x00x\nGOOD2\n"
                         "ctl\\x01esc\\x1Bdel\\x7Ftab\\tback\\\\slash\\x80\\xA9\\xFFend\n"),
              std::string::npos)
        << spy();

    // Save Traffic holds what the page shows, byte for byte.
    ScratchFolder folder;
    const std::string path = folder.file("traffic.txt");
    ASSERT_TRUE(win->save_traffic(path));
    EXPECT_EQ(read_file(path), spy());
}

}  // namespace
