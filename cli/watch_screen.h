// What `quorvex-cli watch` prints of each live frame: on a terminal, the
// readings as the window's "diag" page shows them, one screen redrawn in
// place; to a pipe or a file, one CSV line a frame under the CSV's header.
#pragma once

#include <string>

#include "live_store.h"
#include "wall_clock.h"

class remcal;

// The screen for `frame`: a first line naming the time and how to end,
// then the air and fuel readings beside the inputs, each caption with its
// value and unit or its fault text ("-" for a reading whose line did not
// come). Lines end "\n".
std::string watch_screen(const LiveFrame& frame, const WallClock& wall, const remcal& texts);

// The terminal's control sequences that put `screen` over the one before:
// the cursor home, each line cleared to its end, the rest cleared below.
std::string redrawn(const std::string& screen);

// A frame's CSV line for a pipe: the Save Readings row, ended "\n".
std::string watch_line(const LiveFrame& frame, const WallClock& wall, const remcal& texts);
