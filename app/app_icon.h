// The window icon, known to the platforms with resources as "sample".
#pragma once

#include <wx/icon.h>

// 48 by 48 pixels: a white "Q" on a dark blue unit over a nine-pin plug,
// drawn from the icon the desktop shows for the program
// (packaging/org.quorvex.Quorvex.svg, built into the program).
wxIcon sample_icon();
