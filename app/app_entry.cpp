// The program's entry point: the options that need no window, the traffic
// log, then the toolkit's GUI entry with MyApp.
#include <csignal>

#include "command_line.h"
#include "main.h"
#include "parent_console.h"

wxIMPLEMENT_WX_THEME_SUPPORT;
wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    // A traffic log whose reader has gone fails its write; it must not end
    // the program with the unit half written.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Before the toolkit starts, which needs a display.
    if (argc > 1)
        use_parent_console();
    if (const int status = answer_without_window(argc, argv); status >= 0)
        return status;
    if (const int status = take_log_option(&argc, argv, &traffic_log_file); status >= 0)
        return status;
    leave_parent_console();
    return wxEntry(argc, argv);
}
