// MyFrame: construction, layout, the Port menu's Open and Close, shutdown.
#include "my_frame.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "app_icon.h"
#include "baud_rates.h"
#include "block_write.h"
#include "ids.h"
#include "live_recorder.h"
#include "live_store.h"
#include "main.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "status_line.h"
#include "window_link_display.h"

wxStatusBar* MyFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* line = new StatusLine(this, id, style, name);
    line->SetFieldsCount(number);
    return line;
}

MyFrame::MyFrame(const wxString& title, const wxString& da_version)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      app_version(da_version), portNumber('1'), selected_baud(9600), selected_port('1')
{
    baudRate = 9600;
    CreateStatusBar(5);
    SetStatusText("QUORVEX ready", 0);

    // The model and the thread are held here until all the link's parts
    // exist, so that neither leaks should a later one fail to build; then
    // the frame takes them (see its destructor and stop_link).
    auto cal = std::make_unique<remcal>();
    nbook = new MyNotebook(this, -1, cal.get(), wxDefaultPosition, wxDefaultSize, 0);
    link_display = std::make_unique<WindowLinkDisplay>(this, nbook);
    live_store = std::make_unique<LiveStore>();
    live_recorder = std::make_unique<LiveRecorder>(*link_display, *live_store);
    nbook->add_trend_page(*live_store, steady_link_clock());
    auto thread = std::make_unique<SerialThread>(live_recorder.get(), cal.get(), ID_NEW_UNIT);
    da_cal = cal.release();
    da_s_thread = thread.release();
    da_s_thread->announce_versions(ID_UNIT_VERSION);
    da_s_thread->set_traffic_log(traffic_log_file);
    if (da_s_thread->Create() != wxTHREAD_NO_ERROR) {
        wxMessageBox("Unable to spawn a serial I/O task, aborting!", "Serial Thread create faulure!",
                     wxOK | wxICON_NONE, this);
        Close(true);
    } else {
        da_s_thread->SetPriority(80);
        thread_running = da_s_thread->Run() == wxTHREAD_NO_ERROR;
    }

    do_layout();
    SetIcon(sample_icon());
    SetMenuBar(build_menu_bar());
    install_command_keys();
}

// The serial thread ends and goes first (stop_link), then the model; the
// notebook goes last, with the window's children.
MyFrame::~MyFrame()
{
    stop_link();
    delete da_cal;
    da_cal = nullptr;
    if (frame == this)
        frame = nullptr;
}

void MyFrame::do_layout()
{
    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(nbook, 1, wxEXPAND, 0);
    SetAutoLayout(true);
    SetSizer(frame_sizer);
    frame_sizer->Fit(this);
    frame_sizer->SetSizeHints(this);
    Layout();
}

// The rate picked in the Port menu is the one used: a silent unit is polled
// again there rather than searched for at another.
void MyFrame::OnOpen(wxCommandEvent&)
{
    // Where the operator left the rate to the program at start-up, the rate
    // it found comes first, and the search goes on from there.
    da_s_thread->RequestOpen(selected_port, selected_baud, !rate_left_to_program);
    nbook->spy_append("// User requested port open");
}

void MyFrame::mark_port_in_use(char port, int baud)
{
    wxMenuBar* menus = GetMenuBar();
    if (port >= '1' && port <= '9') {
        selected_port = port;
        if (menus != nullptr)
            menus->Check(ID_COM1 + (port - '1'), true);
    }
    for (const BaudChoice& choice : baud_choices) {
        if (choice.baud == baud) {
            selected_baud = baud;
            if (menus != nullptr)
                menus->Check(choice.menu_id, true);
        }
    }
}

void MyFrame::OnClose(wxCommandEvent&)
{
    da_s_thread->close_port();
    nbook->spy_append("// User requested port close");
}

void MyFrame::OnQuit(wxCommandEvent&)
{
    quit();
}

void MyFrame::quit()
{
    stop_link();
    Close(true);
}

// The close box, a forced close and Exit all end here.
void MyFrame::OnCloseWindow(wxCloseEvent&)
{
    stop_link();
    Destroy();
}

// Once the link has stopped, no command runs: they all use the serial
// thread. A command queued or typed while a signal's end unwinds the
// dialogs would otherwise find it gone.
bool MyFrame::TryBefore(wxEvent& event)
{
    if (stopped && event.GetEventType() == wxEVT_MENU)
        return true;
    return wxFrame::TryBefore(event);
}

void MyFrame::OnShowWindow(wxShowEvent& event)
{
    link_display->set_window_shown(event.IsShown());
    event.Skip();
}

// Nothing the serial thread uses may go before it has ended.
void MyFrame::stop_link()
{
    if (stopped)
        return;
    stopped = true;
    da_s_thread->close_port();
    link_display->close();
    if (thread_running)
        da_s_thread->Delete();
    delete da_s_thread;
    da_s_thread = nullptr;
}

void MyFrame::apply_link_changes()
{
    link_display->apply_pending();
}
