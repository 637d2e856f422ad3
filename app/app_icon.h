// The window icon, known to the platforms with resources as "sample".
#pragma once

#include <wx/icon.h>

// 48 by 48 pixels, 24-bit: a white "Q" on a dark blue square with a
// serial-plug tab, drawn here so that no image file has to ship.
wxIcon sample_icon();
