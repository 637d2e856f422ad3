// A text picture of everything the program shows: each window on screen
// with its controls' texts, and the modal dialogs open (native message boxes
// included, which have no controls of ours). When QUORVEX_UI_DUMP names a
// file, the program rewrites it a few times a second, so that automated
// checks of the real program read what a technician would see.
#pragma once

#include <memory>

#include <wx/string.h>

// The picture, one line per item:
//   window <title>
//       (a window the system draws for the program, a progress or print
//       dialog on Windows, has this line alone)
//   <kind>[-][*] <x>,<y>,<width>,<height> [<name>] <text>
//       kind: label, text, choice, button, box, tab, list, gauge or status;
//       '-' marks a hidden control, '*' the focus; then where it is on the
//       screen; the name in brackets only when the control has one of its
//       own (a form field's caption)
//   keyboard <title>
//       the window that takes keys now (it has the keyboard and is
//       enabled), when one of the program's does
//   menu <title>
//       the window whose menu bar or menus take the keys, when one does
//   dialog <title> | <message>
// Newlines inside a text show as "\n".
wxString window_snapshot();

// Starts writing the picture to `path` every 200 ms, until the returned
// object is destroyed. Each file begins with a line "picture <n>", counting
// the pictures written: the program writes none while it is busy (a command
// waiting on the link), so a check that must see the screen as it is after
// some moment waits for a picture begun after it.
class SnapshotWriter;
std::unique_ptr<SnapshotWriter> start_snapshot_writer(const wxString& path);

class SnapshotWriter {
public:
    virtual ~SnapshotWriter() = default;
};
