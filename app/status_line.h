// The main window's status line. A field's new text is drawn with the
// window's next paint, as every other control's is: the toolkit's own status
// bar forces a paint and a round trip to the X server on every change, which
// under a stream of readings (the byte count changes with every read) kept
// the event loop busy for most of its time.
#pragma once

#include <wx/statusbr.h>

class StatusLine : public wxStatusBar {
public:
    StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxStatusBar(parent, id, style, name)
    {
    }

protected:
    void DoUpdateStatusText(int field) override;
};
