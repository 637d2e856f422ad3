// Command ids of the main window and the baud dialog. Exit and About are the
// toolkit's own (5006 and 5014); ours continue from 5015.
#pragma once

#include <wx/defs.h>

enum {
    ID_PRINT = 5015,
    ID_REBOOT,
    ID_REQUEST,
    ID_PROGRAM,
    ID_ONLINE,
    ID_DIAG,
    ID_SPY,
    ID_FREQ,
    ID_NEW_UNIT,  // posted by the serial thread once the window is on screen
    ID_PORT_OPEN,
    ID_PORT_CLOSE,
    ID_BAUD_1200,
    ID_BAUD_2400,
    ID_BAUD_4800,
    ID_BAUD_9600,
    ID_COM1,
    ID_COM2,
    ID_COM3,
    ID_COM4,
    ID_COM5,
    ID_COM6,
    ID_COM7,
    ID_COM8,
    ID_COM9,
    ID_BUTTON_9600,
    ID_BUTTON_4800,
    ID_BUTTON_2400,
    ID_BUTTON_1200,
    ID_UNIT_VERSION,  // posted by the serial thread behind every accepted version line
    // Port > Assign Devices and its button in the port choice. Past the
    // toolkit's stock ids, so that it gets no stock label, key or help.
    ID_ASSIGN_DEVICES = wxID_HIGHEST + 1,
    ID_OPEN_SETUP,
    ID_SAVE_SETUP,
    ID_SAVE_TRAFFIC,  // Spy > Save Traffic
    ID_SAVE_READINGS,  // File > Save Readings
    ID_TREND,          // Diag > Trend
};

static_assert(ID_NEW_UNIT == 5023 && ID_COM9 == 5038 && ID_BUTTON_1200 == 5042, "the command ids are fixed");
