// TrafficView on Windows: the text control is the system's rich edit
// control, which lays text out at once, so where the view is can be read at
// each append, from the control's own scroll bar, and put back in lines.
#include "traffic_view.h"

#include <algorithm>
#include <wx/wupdlock.h>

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
    const int top_line = area->GetScrollPos(wxVERTICAL);
    const bool at_end = top_line + area->GetScrollThumb(wxVERTICAL) >= area->GetScrollRange(wxVERTICAL);

    const wxWindowUpdateLocker frozen(area);
    int lines_cut = 0;
    if (cut >= old_length) {
        area->ChangeValue(added.Mid(static_cast<size_t>(cut - old_length)));
    } else {
        if (cut > 0) {
            const wxString going = area->GetRange(0, cut);
            lines_cut = static_cast<int>(std::count(going.begin(), going.end(), '\n'));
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
    // Held: the same lines at the top as before, across the cut.
    const int wanted_top = std::max(0, top_line - lines_cut);
    area->ScrollLines(wanted_top - area->GetScrollPos(wxVERTICAL));
}
