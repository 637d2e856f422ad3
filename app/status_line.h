// The main window's status line. A field's new text is drawn with the
// window's next paint, as every other control's is: the toolkit's own status
// bar forces a paint and a round trip to the X server on every change, which
// under a stream of readings (the byte count changes with every read) kept
// the event loop busy for most of its time.
//
// Fields 1 on (the counts, the product, the software version, the port) are
// as wide as their texts at the status line's font, the desktop's, and the
// window grows to hold them: a larger desktop font never cuts the version
// short. Field 0, the general messages, takes the rest.
#pragma once

#include <vector>
#include <wx/statusbr.h>

class StatusLine : public wxStatusBar {
public:
    StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxStatusBar(parent, id, style, name)
    {
    }

    bool SetFont(const wxFont& font) override;

protected:
    void DoUpdateStatusText(int field) override;

private:
    // Sets the fields' widths to their texts; false when they were right.
    bool fit_fields();
    int width_for(int field);
    // Makes the window wide enough for every field, within the screen.
    void make_room();

    // What each field's width was measured for: its text with every digit
    // a '0', so that a count going up is measured again only when it gains
    // a digit.
    struct Measured {
        wxString shape;
        int width = -1;
    };
    std::vector<Measured> measured;
    std::vector<int> widths_set;
};
