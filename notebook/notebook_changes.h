// Applies the serial link's display changes to the notebook, on the GUI
// thread.
#pragma once

#include "link_display.h"

class MyNotebook;

// Applies `change` if it is the notebook's; false for a status-line field,
// which belongs to the main window, and for the live data's stop, which
// is for the readings' LiveAgeDisplay.
bool apply_to_notebook(MyNotebook& nbook, const DisplayChange& change);
