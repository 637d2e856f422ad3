// The connect sequence against scripted units: the port and baud dialogs,
// the progress waits, the software refusals and the form fitted to the unit.
#include "ids.h"
#include "main.h"
#include "my_frame.h"
#include "note_book.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

using ConnectTest = WindowTest;

TEST_F(ConnectTest, VentrixUnitAt9600IsIdentifiedAndItsSetupShown)
{
    connect();
    const std::vector<SeenDialog>& seen = dialogs.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, "choice");
    EXPECT_EQ(seen[0].title, "Select COM Port");
    EXPECT_EQ(seen[0].selection, 2);
    EXPECT_EQ(seen[1].kind, "baud");
    EXPECT_EQ(seen[1].title, "Baud Rate");
    EXPECT_EQ(win->connect_port(), '3');
    EXPECT_EQ(baudRate, 9600);

    EXPECT_EQ(progress.titles, std::vector<wxString>{"QUORVEX connection progress"});
    EXPECT_EQ(nbook().unique_box()->GetLabel(), "VENTRIX Unique Config");
    EXPECT_EQ(nbook().get_lorIn(), 2);
}

}  // namespace
