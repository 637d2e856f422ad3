// The application object and the program-wide values of the main window.
#pragma once

#include <memory>

#include <wx/app.h>

#include "exit_signals.h"
#include "loop_probe.h"
#include "program_end.h"
#include "window_snapshot.h"

class MyFrame;
class TrafficLog;
class ReportPrinter;

// The one main window, once built.
extern MyFrame* frame;
// Prints the setup report; lives until the program ends.
extern ReportPrinter* html_printer;
// The rate picked in the connect sequence's baud dialog: 9600, 4800, 2400
// or 1200, or -1 to let the serial thread find the unit's rate.
extern int baudRate;

// The log --log opened, which the main window's serial link writes; null
// without the option.
extern std::shared_ptr<TrafficLog> traffic_log_file;

// The program's version, shown in the title and by About.
extern const char* const app_version_text;

class MyApp : public wxApp {
public:
    MyApp();
    bool OnInit() override;
    int OnExit() override;

private:
    // Only when QUORVEX_UI_DUMP names a file: automated checks of the
    // program read what its windows show there.
    std::unique_ptr<SnapshotWriter> snapshot_writer;
    // Only when QUORVEX_LOOP_PROBE names a file: the benchmarks read how
    // long the event loop was kept busy.
    std::unique_ptr<LoopProbe> loop_probe;
    // SIGTERM, SIGHUP and SIGINT end the program as Exit does.
    std::unique_ptr<ProgramEnd> program_end;
    std::unique_ptr<ExitSignalWatch> exit_signal_watch;
};

// Builds the main window as the program starts it: 800 by 600 pixels, on
// screen, with the printing object ready. The serial thread then posts the
// new-unit command that starts the connect sequence.
MyFrame* open_main_window();
