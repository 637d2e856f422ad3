#include "program_end.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#else
#include <wx/dialog.h>
#endif

#include "main.h"
#include "my_frame.h"

namespace {

// The close box of every modal window open now: the program's dialogs and
// the toolkit's message boxes and print dialog alike.
void close_modal_windows()
{
#ifdef __WXGTK__
    GList* windows = gtk_window_list_toplevels();
    for (GList* each = windows; each != nullptr; each = each->next) {
        GtkWindow* window = GTK_WINDOW(each->data);
        if (gtk_window_get_modal(window) && gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_window_close(window);
    }
    g_list_free(windows);
#else
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
#endif
}

// Called from the main loop itself: no modal dialog's loop, no wait's yield
// and no message box's own loop lies between it and the main loop.
bool stack_unwound()
{
    wxEventLoopBase* const main_loop = wxTheApp->GetMainLoop();
    if (main_loop == nullptr || wxEventLoopBase::GetActive() != main_loop || main_loop->IsYielding())
        return false;
#ifdef __WXGTK__
    // A GTK message box runs a loop of its own, unknown to wxWidgets.
    return g_main_depth() <= 1;
#else
    return true;
#endif
}

}  // namespace

ProgramEnd::ProgramEnd() : unwind_check(this)
{
    // A dialog under another (the port choice under Assign Devices) is
    // disabled and takes no close while the one above is up: it is closed
    // again at every look, once it can be.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!close_if_unwound())
            close_modal_windows();
    });
}

ProgramEnd::~ProgramEnd()
{
    if (begun)
        Unregister();
}

void ProgramEnd::begin()
{
    if (begun)
        return;
    begun = true;
    Register();
    if (frame != nullptr)
        frame->stop_link();
    close_modal_windows();
    if (!close_if_unwound())
        unwind_check.Start(20);
}

bool ProgramEnd::close_if_unwound()
{
    if (!stack_unwound())
        return false;
    unwind_check.Stop();
    if (frame != nullptr && !wxTheApp->IsScheduledForDestruction(frame))
        frame->quit();
    else
        wxTheApp->ExitMainLoop();  // no main window, or one already going
    // The closed window is deleted, and the program ends, in the loop's next
    // idle time, which only a window's event or a posted one brings. A
    // signal comes through a file, and once the port is closed already
    // (Port > Close, or the adapter pulled out) closing shows nothing that
    // would post one: the loop would sleep with the window still up.
    wxWakeUpIdle();
    return true;
}
