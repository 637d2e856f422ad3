// The text picture of the screen: which window takes keys now.
#include <gtk/gtk.h>
#include <wx/frame.h>

#include "window_fixture.h"
#include "window_snapshot.h"

namespace {

bool names_keyboard(const wxString& picture, const wxString& title)
{
    return picture.Contains("\nkeyboard " + title + "\n");
}

}  // namespace

// The window with the keyboard is named; disabled, as the main window is
// under a progress dialog, it takes no keys and is named no more.
TEST_F(WindowTest, TheScreenPictureNamesTheWindowThatTakesKeys)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "Takes keys");
    window->Show();
    gtk_window_present(GTK_WINDOW(window->GetHandle()));
    ASSERT_TRUE(pump_until([&] { return window->IsActive(); }));
    EXPECT_TRUE(names_keyboard(window_snapshot(), "Takes keys")) << window_snapshot();

    window->Disable();
    EXPECT_FALSE(window_snapshot().Contains("\nkeyboard ")) << window_snapshot();
    window->Destroy();
}
