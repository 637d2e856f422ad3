#include "status_line.h"

#include <algorithm>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

namespace {

// The generic status line draws a field's text this far inside its frame.
constexpr int text_margin = 2;
// Room in field 0 for the link's own messages, whatever the others take:
// the longest is its write failure.
const char* const general_room = "s_wr fail !IOPending!";
// The field of the line and byte counts, and the room it has from the
// start: at ten lines and a thousand bytes a second, hours of a stream.
constexpr int counts_field = 1;
const char* const counts_shape = "00000:0000000";

wxString shape_of(const wxString& text)
{
    wxString shape(text);
    for (wxString::iterator it = shape.begin(); it != shape.end(); ++it) {
        if (*it >= '0' && *it <= '9')
            *it = '0';
    }
    return shape;
}

}  // namespace

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    parent->Bind(wxEVT_SIZE, &StatusLine::on_window_size, this);
}

StatusLine::~StatusLine()
{
    GetParent()->Unbind(wxEVT_SIZE, &StatusLine::on_window_size, this);
}

bool StatusLine::SetFont(const wxFont& font)
{
    measured.clear();
    counts_room = -1;
    counts_room_given_up = false;
    const bool changed = wxStatusBar::SetFont(font);
    fit_fields();
    return changed;
}

void StatusLine::DoUpdateStatusText(int field)
{
#ifdef __WXMSW__
    // The system's own status bar holds its texts and draws them itself:
    // each is handed over, after the widths are fitted to it.
    fit_fields();
    wxStatusBar::DoUpdateStatusText(field);
#else
    if (fit_fields())
        return;  // the whole line is drawn again
    wxRect area;
    if (GetFieldRect(field, area))
        RefreshRect(area);
#endif
}

int StatusLine::field_width(const wxString& text)
{
    // Digits may differ in width by a pixel or two: one more of them spare.
    int width = 2 * (GetBorderX() + text_margin) + 2;
    if (!text.empty())
        width += GetTextExtent(text).x + GetTextExtent("0").x;
    return width;
}

int StatusLine::width_for(int field)
{
    const wxString text = GetStatusText(field);
    const std::size_t index = static_cast<std::size_t>(field);
    if (measured.size() <= index)
        measured.resize(index + 1);
    Measured& entry = measured[index];
    const wxString shape = shape_of(text);
    if (entry.width >= 0 && entry.shape == shape)
        return entry.width;
    int width = field_width(text);
    if (field == counts_field && !counts_room_given_up) {
        if (counts_room < 0)
            counts_room = field_width(counts_shape);
        width = std::max(width, counts_room);
    }
    if (field == GetFieldsCount() - 1)
        width += grip_width();
    entry.shape = shape;
    entry.width = width;
    return width;
}

bool StatusLine::fit_fields()
{
    const int count = GetFieldsCount();
    if (count < 2)
        return false;
    std::vector<int> widths(static_cast<std::size_t>(count), -1);
    for (int field = 1; field < count; ++field)
        widths[static_cast<std::size_t>(field)] = width_for(field);
    if (widths == widths_set)
        return false;
    widths_set = widths;
    SetStatusWidths(count, widths.data());
    make_room();
    Refresh();
    return true;
}

void StatusLine::make_room()
{
    auto* window = dynamic_cast<wxTopLevelWindow*>(GetParent());
    if (window == nullptr || sized_by_operator || window->IsMaximized() || window->IsFullScreen())
        return;
    // Field 0 has what the others leave of the line; what the counts take
    // past their room is its to give.
    wxRect general;
    wxRect last;
    if (!GetFieldRect(0, general) || !GetFieldRect(GetFieldsCount() - 1, last))
        return;
    // Fields wider together than the line leave field 0 nothing, whatever
    // they lack, and run past the line's end (the size grip's place after
    // the last field) by what they lack.
    const int grip = grip_width();
    const int overrun = std::max(0, last.GetRight() + 1 + grip - GetClientSize().x);
    int counts_beyond = 0;
    if (counts_field < GetFieldsCount() && counts_room >= 0)
        counts_beyond = std::max(0, widths_set[counts_field] - counts_room);
    const int missing =
        GetTextExtent(general_room).x + 2 * text_margin + 2 - general.width + overrun - counts_beyond;
    if (missing <= 0)
        return;
    const wxRect frame = window->GetRect();
    const int wanted = frame.width + missing;
    int widest = wanted;
    wxRect placed(frame.x, frame.y, wanted, frame.height);
    const int screen = wxDisplay::GetFromWindow(window);
    if (screen != wxNOT_FOUND) {
        // Grown within the screen: moved left where its right edge would
        // pass the screen's.
        const wxRect area = wxDisplay(static_cast<unsigned>(screen)).GetClientArea();
        widest = std::min(widest, area.width);
        placed.width = widest;
        if (placed.GetRight() > area.GetRight())
            placed.x = std::max(area.x, area.GetRight() + 1 - widest);
    }
    if (widest > frame.width) {
        window_width = widest;
        window->SetSize(placed);
    }
    // On a screen too narrow for every field, the general messages matter
    // more than room for counts to come: the counts keep only what they
    // show, and grow into field 0 as they go up.
    if (widest < wanted && !counts_room_given_up && measured.size() > static_cast<std::size_t>(counts_field)) {
        counts_room_given_up = true;
        measured[static_cast<std::size_t>(counts_field)].width = -1;
        fit_fields();
    }
}

// A width the status line did not give the window, once it is on screen, is
// the operator's (or his window manager's), and it is kept.
void StatusLine::on_window_size(wxSizeEvent& event)
{
    event.Skip();
    const int width = event.GetSize().x;
    if (window_width >= 0 && width != window_width && GetParent()->IsShownOnScreen())
        sized_by_operator = true;
    window_width = width;
}

int StatusLine::grip_width() const
{
#ifdef __WXMSW__
    // The system's own status bar: its grip is as wide as a scroll bar.
    return HasFlag(wxSTB_SIZEGRIP) ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) : 0;
#else
    return ShowsSizeGrip() ? GetSizeGripRect().width : 0;
#endif
}
