#include "status_line.h"

#include <algorithm>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace {

// The generic status line draws a field's text this far inside its frame.
constexpr int text_margin = 2;
// Room in field 0 for the link's own messages, whatever the others take:
// the longest is its write failure.
const char* const general_room = "s_wr fail !IOPending!";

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

bool StatusLine::SetFont(const wxFont& font)
{
    measured.clear();
    const bool changed = wxStatusBar::SetFont(font);
    fit_fields();
    return changed;
}

void StatusLine::DoUpdateStatusText(int field)
{
    if (fit_fields())
        return;  // the whole line is drawn again
    wxRect area;
    if (GetFieldRect(field, area))
        RefreshRect(area);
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
    // Digits may differ in width by a pixel or two: one more of them spare.
    int width = 2 * (GetBorderX() + text_margin) + 2;
    if (!text.empty())
        width += GetTextExtent(text).x + GetTextExtent("0").x;
    if (field == GetFieldsCount() - 1 && ShowsSizeGrip())
        width += GetSizeGripRect().width;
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
    if (window == nullptr || window->IsMaximized() || window->IsFullScreen())
        return;
    // Field 0 has what the others leave of the line.
    wxRect general;
    if (!GetFieldRect(0, general))
        return;
    const int missing = GetTextExtent(general_room).x + 2 * text_margin + 2 - general.width;
    if (missing <= 0)
        return;
    wxSize size = window->GetSize();
    int widest = size.x + missing;
    const int screen = wxDisplay::GetFromWindow(window);
    if (screen != wxNOT_FOUND)
        widest = std::min(widest, wxDisplay(static_cast<unsigned>(screen)).GetClientArea().width);
    if (widest > size.x) {
        size.x = widest;
        window->SetSize(size);
    }
}
