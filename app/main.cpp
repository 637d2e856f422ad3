#include "main.h"

#include <cstdio>
#include <cstring>
#ifdef __WXMSW__
#include <ole2.h>
#endif

#include "baud_dialog.h"
#include "ids.h"
#include "my_frame.h"
#include "report_printer.h"

MyFrame* frame = nullptr;
ReportPrinter* html_printer = nullptr;
int baudRate = 9600;
std::shared_ptr<TrafficLog> traffic_log_file;
const char* const app_version_text = "1.00";

// Before the toolkit starts: a signal from then on waits until the event
// loop takes it, with the main window there to close.
MyApp::MyApp()
{
    catch_exit_signals();
}

bool MyApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    program_end = std::make_unique<ProgramEnd>();
    exit_signal_watch = std::make_unique<ExitSignalWatch>([this](int number) {
        if (!program_end->has_begun())
            std::fprintf(stderr, "quorvex: %s: ending as Exit does\n", exit_signal_name(number));
        program_end->begin();
    });
    // Windows ending the session ends the program as Exit does. The process
    // ends as soon as the event returns, so the link is stopped within it
    // (the port closed, its settings restored); the session is never held up.
    Bind(wxEVT_QUERY_END_SESSION, [](wxCloseEvent&) {});
    Bind(wxEVT_END_SESSION, [this](wxCloseEvent&) {
        if (!program_end->has_begun())
            std::fprintf(stderr, "quorvex: the session ends: ending as Exit does\n");
        program_end->begin();
    });
    wxString snapshot_path;
    if (wxGetEnv("QUORVEX_UI_DUMP", &snapshot_path) && !snapshot_path.empty())
        snapshot_writer = start_snapshot_writer(snapshot_path);
    wxString probe_path;
    if (wxGetEnv("QUORVEX_LOOP_PROBE", &probe_path) && !probe_path.empty())
        loop_probe = start_loop_probe(probe_path);
    open_main_window();
    return true;
}

int MyApp::OnExit()
{
#ifdef __WXMSW__
    // What the rich edit control put on the clipboard is made the
    // clipboard's own now: Windows would otherwise ask the control for it
    // at the program's very end, once its library is gone (a crash on Exit
    // after Ctrl-C on the spy page).
    OleFlushClipboard();
#endif
    exit_signal_watch.reset();
    program_end.reset();
    snapshot_writer.reset();
    loop_probe.reset();
    delete html_printer;
    html_printer = nullptr;
    return wxApp::OnExit();
}

MyFrame* open_main_window()
{
    const wxString da_version = app_version_text;
    frame = new MyFrame("Quorvex Version: Win-" + da_version, da_version);
    frame->SetSize(800, 600);
    frame->Show(true);
    if (html_printer == nullptr)
        html_printer = new ReportPrinter("Printing");
    return frame;
}

// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(wxID_EXIT, MyFrame::OnQuit)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_MENU(ID_PRINT, MyFrame::OnPrint)
    EVT_MENU(ID_REBOOT, MyFrame::OnReboot)
    EVT_MENU(ID_REQUEST, MyFrame::OnRequest)
    EVT_MENU(ID_PROGRAM, MyFrame::OnProgram)
    EVT_MENU(ID_OPEN_SETUP, MyFrame::OnOpenSetup)
    EVT_MENU(ID_SAVE_SETUP, MyFrame::OnSaveSetup)
    EVT_MENU(ID_ONLINE, MyFrame::OnOnline)
    EVT_MENU(ID_DIAG, MyFrame::OnDiag)
    EVT_MENU(ID_SPY, MyFrame::OnSpy)
    EVT_MENU(ID_SAVE_TRAFFIC, MyFrame::OnSaveTraffic)
    EVT_MENU(ID_SAVE_READINGS, MyFrame::OnSaveReadings)
    EVT_MENU(ID_TREND, MyFrame::OnTrend)
    EVT_MENU(ID_FREQ, MyFrame::OnFreq)
    EVT_MENU(ID_NEW_UNIT, MyFrame::OnNewUnit)
    EVT_MENU(ID_UNIT_VERSION, MyFrame::OnUnitVersion)
    EVT_MENU(ID_PORT_OPEN, MyFrame::OnOpen)
    EVT_MENU(ID_PORT_CLOSE, MyFrame::OnClose)
    EVT_MENU(ID_ASSIGN_DEVICES, MyFrame::OnAssignDevices)
    EVT_MENU(ID_BAUD_1200, MyFrame::OnBaud)
    EVT_MENU(ID_BAUD_2400, MyFrame::OnBaud)
    EVT_MENU(ID_BAUD_4800, MyFrame::OnBaud)
    EVT_MENU(ID_BAUD_9600, MyFrame::OnBaud)
    EVT_MENU(ID_COM1, MyFrame::OnPort)
    EVT_MENU(ID_COM2, MyFrame::OnPort)
    EVT_MENU(ID_COM3, MyFrame::OnPort)
    EVT_MENU(ID_COM4, MyFrame::OnPort)
    EVT_MENU(ID_COM5, MyFrame::OnPort)
    EVT_MENU(ID_COM6, MyFrame::OnPort)
    EVT_MENU(ID_COM7, MyFrame::OnPort)
    EVT_MENU(ID_COM8, MyFrame::OnPort)
    EVT_MENU(ID_COM9, MyFrame::OnPort)
    EVT_CLOSE(MyFrame::OnCloseWindow)
    EVT_SHOW(MyFrame::OnShowWindow)
    EVT_MENU_HIGHLIGHT_ALL(MyFrame::OnMenuHighlight)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(baud_dialog, wxDialog)
    EVT_BUTTON(ID_BUTTON_9600, baud_dialog::OnButton)
    EVT_BUTTON(ID_BUTTON_4800, baud_dialog::OnButton)
    EVT_BUTTON(ID_BUTTON_2400, baud_dialog::OnButton)
    EVT_BUTTON(ID_BUTTON_1200, baud_dialog::OnButton)
    EVT_CLOSE(baud_dialog::OnClose)
    EVT_CHAR_HOOK(baud_dialog::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on
