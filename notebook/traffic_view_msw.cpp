// TrafficView on Windows: the text control is the system's rich edit
// control, which lays text out at once, so where the view is can be read at
// each append and put back. Its scroll bar counts pixels; the control's own
// messages count lines, which is what a cut at the start removes.
#include "traffic_view.h"

#include <algorithm>
#include <windows.h>
#include <wx/wupdlock.h>

namespace {

HWND control_window(wxTextCtrl* area)
{
    return static_cast<HWND>(area->GetHWND());
}

// The line at the top of the view.
long first_visible_line(wxTextCtrl* area)
{
    return static_cast<long>(SendMessage(control_window(area), EM_GETFIRSTVISIBLELINE, 0, 0));
}

// Whether the view shows the end of the text: the scroll bar, in its own
// units, at its end, or no scroll bar at all.
bool shows_end(wxTextCtrl* area)
{
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    if (!GetScrollInfo(control_window(area), SB_VERT, &bar) || bar.nPage == 0)
        return true;
    return bar.nPos + static_cast<int>(bar.nPage) >= bar.nMax;
}

}  // namespace

TrafficView::TrafficView(wxTextCtrl* control) : area(control) {}

TrafficView::~TrafficView() = default;

bool TrafficView::is_selecting() const
{
    long from = 0;
    long to = 0;
    area->GetSelection(&from, &to);
    return from != to;
}

void TrafficView::add(long cut, const wxString& added)
{
    const long old_length = area->GetLastPosition();
    long from = 0;
    long to = 0;
    area->GetSelection(&from, &to);
    const bool selecting = from != to;
    const long top_line = first_visible_line(area);
    const bool at_end = shows_end(area);

    const wxWindowUpdateLocker frozen(area);
    long lines_cut = 0;
    if (cut >= old_length) {
        area->ChangeValue(added.Mid(static_cast<size_t>(cut - old_length)));
    } else {
        if (cut > 0) {
            const wxString going = area->GetRange(0, cut);
            lines_cut = static_cast<long>(std::count(going.begin(), going.end(), '\n'));
            area->Remove(0, cut);
        }
        // The append itself moves the caret to the end: it is put back below.
        area->SetInsertionPointEnd();
        area->WriteText(added);
    }

    if (selecting && to > cut) {
        area->SetSelection(std::max(0L, from - cut), to - cut);
    } else if (selecting) {
        area->SetInsertionPoint(0);
    }
    if (!selecting && at_end) {
        area->ShowPosition(area->GetLastPosition());
        return;
    }
    // Held: the same lines at the top as before, across the cut, in one move.
    const long wanted_top = std::max(0L, top_line - lines_cut);
    const long move = wanted_top - first_visible_line(area);
    if (move != 0)
        SendMessage(control_window(area), EM_LINESCROLL, 0, static_cast<LPARAM>(move));
}
