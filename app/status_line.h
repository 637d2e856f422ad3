// The main window's status line. On GTK a field's new text is drawn with the
// window's next paint, as every other control's is: the toolkit's own status
// bar forces a paint and a round trip to the X server on every change, which
// under a stream of readings (the byte count changes with every read) kept
// the event loop busy for most of its time. Windows' own status bar keeps
// and draws its texts itself.
//
// Fields 2 on (the product, the software version, the port) are as wide as
// their texts at the status line's font, the desktop's, and the window grows
// to hold them: a larger desktop font never cuts the version short. Field 1,
// the line and byte counts, has room for hours of traffic from the start, so
// that the counts going up never widen the window; counts past that room
// take it from field 0, the general messages, which has the rest. The window
// grows within the screen, never shrinks, and stops growing for good once
// the operator has given it a width of his own. Where the screen is too
// narrow for all of it, the counts keep no room beyond their text.
#pragma once

#include <vector>
#include <wx/statusbr.h>

class StatusLine : public wxStatusBar {
public:
    StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);
    ~StatusLine() override;

    bool SetFont(const wxFont& font) override;

protected:
    void DoUpdateStatusText(int field) override;

private:
    // Sets the fields' widths to their texts; false when they were right.
    bool fit_fields();
    int width_for(int field);
    // The size grip's width after the last field; 0 without one.
    int grip_width() const;
    // Width of a field holding `text`, frame and margins included.
    int field_width(const wxString& text);
    // Makes the window wide enough for every field within the screen, the
    // counts taken at their room, while it has the width given it here.
    void make_room();
    void on_window_size(wxSizeEvent& event);

    // What each field's width was measured for: its text with every digit
    // a '0', so that a count going up is measured again only when it gains
    // a digit.
    struct Measured {
        wxString shape;
        int width = -1;
    };
    std::vector<Measured> measured;
    std::vector<int> widths_set;
    int counts_room = -1;  // field 1's room at the present font
    bool counts_room_given_up = false;  // to field 0, the screen being too narrow
    int window_width = -1;  // the window's width, as last seen or set here
    bool sized_by_operator = false;
};
