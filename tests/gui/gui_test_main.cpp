// The window's tests run in a real X server, each in one of its own
// (support/own_x_server.sh), inside an active event loop of the toolkit so
// that progress dialogs and modal dialogs work as they do in the program.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "main.h"
#include "report_printer.h"
#include "scratch_config.h"

namespace {
class GuiTestApp : public wxApp {
public:
    bool OnInit() override
    {
        SetExitOnFrameDelete(false);
        return true;
    }
};
// A failed check of the toolkit fails the test instead of waiting for
// someone to answer its dialog.
void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.ToStdString().c_str(), line)
        << "toolkit assertion in " << func << ": " << cond << " " << msg;
}
}  // namespace

int main(int argc, char** argv)
{
    // No settings file but the tests' own.
    ScratchConfig config;
    testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(fail_on_assert);
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    int result;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    delete html_printer;
    html_printer = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
