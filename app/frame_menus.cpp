// MyFrame: the menu bar.
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "ids.h"
#include "my_frame.h"

wxMenuBar* MyFrame::build_menu_bar()
{
    auto* file_menu = new wxMenu;
    file_menu->Append(ID_PRINT, "&Print\tCtrl-P", "Print");
    file_menu->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");

    auto* program_menu = new wxMenu;
    program_menu->Append(ID_PROGRAM, "S&end\tAlt-S", "Send configuration");
    program_menu->Append(ID_REQUEST, "Re&quest\tAlt-Q", "Request/Receive configuration");
    program_menu->Append(ID_REBOOT, "Re&boot\tAlt-B", "Reboot the unit");
    program_menu->Append(ID_ONLINE, "Online", "Send Online query");

    auto* print_menu = new wxMenu;
    print_menu->Append(ID_PRINT, "P&rint\tAlt-P", "Print configuration");

    auto* diag_menu = new wxMenu;
    diag_menu->Append(ID_DIAG, "&Diag\tAlt-D", "Display Diagnostics");
    diag_menu->Append(ID_FREQ, "&Freq\tAlt-F", "Run Frequency Test");

    auto* spy_menu = new wxMenu;
    spy_menu->Append(ID_SPY, "S&py\tAlt-S", "Spy - Display Raw unit output");

    // Two radio groups split by a separator; the toolkit marks the first
    // item of each and moves the marks as the operator picks.
    auto* port_menu = new wxMenu;
    port_menu->Append(ID_PORT_OPEN, "Open", "Open serial port");
    port_menu->Append(ID_PORT_CLOSE, "Close", "Close serial port");
    port_menu->AppendSeparator();
    port_menu->AppendRadioItem(ID_BAUD_9600, "&9600 Baud");
    port_menu->AppendRadioItem(ID_BAUD_4800, "&4800 Baud");
    port_menu->AppendRadioItem(ID_BAUD_2400, "&2400 Baud");
    port_menu->AppendRadioItem(ID_BAUD_1200, "&1200 Baud");
    port_menu->AppendSeparator();
    const char* const com_labels[] = {"COM &One", "COM &Two", "COM&3", "COM &Four", "COM&5",
                                      "COM&6",    "COM&7",    "COM&8", "COM &Nine"};
    for (int port = 0; port < 9; ++port)
        port_menu->AppendRadioItem(ID_COM1 + port, com_labels[port]);

    auto* help_menu = new wxMenu;
    help_menu->Append(wxID_ABOUT, "&About...\tF1", "Show about dialog");

    auto* menu_bar = new wxMenuBar;
    menu_bar->Append(file_menu, "&File");
    menu_bar->Append(program_menu, "P&rogram");
    menu_bar->Append(print_menu, "&Print");
    menu_bar->Append(diag_menu, "&Diag");
    menu_bar->Append(spy_menu, "&Spy");
    menu_bar->Append(port_menu, "P&ort");
    menu_bar->Append(help_menu, "&Help");
    return menu_bar;
}

// The COM items' ids are numbers the toolkit also uses for its stock
// commands (5032 is Copy), and it fills an empty help text with the stock
// one ("Copy selection"). These items have no help: field 0 shows nothing
// while one is highlighted.
void MyFrame::OnMenuHighlight(wxMenuEvent& event)
{
    const int id = event.GetMenuId();
    if (id >= ID_BAUD_1200 && id <= ID_COM9) {
        DoGiveHelp(wxEmptyString, true);
        return;
    }
    event.Skip();
}
