// The raw-traffic page's text as a window on the traffic that the operator
// can hold still: text goes on at the end and comes off at the start without
// taking the selection or the place scrolled back to.
//
// The toolkit's own append moves the cursor to the end, which drops any
// selection, and a cut at the start slides the text under the view; under a
// live stream the operator could neither select nor read back. So this
// reaches under the toolkit to the platform's text view.
#pragma once

#include <wx/string.h>
#include <wx/textctrl.h>

class TrafficView {
public:
    // Keeps to `control` (a multi-line text control), and watches its view
    // move, for as long as this object lives.
    explicit TrafficView(wxTextCtrl* control);
    ~TrafficView();
    TrafficView(const TrafficView&) = delete;
    TrafficView& operator=(const TrafficView&) = delete;

    // Cuts `cut` characters from the start of the text and adds `added` at
    // its end; a cut longer than the old text takes the rest from the start
    // of `added`, so that only what remains is ever put in.
    //
    // - A selection stays on the same characters; of a selection that the
    //   cut reaches, what remains stays selected. The text added is never
    //   taken into it, even when it reached the old end (Select All).
    // - With a selection, or with the view scrolled back from the end by
    //   the operator, the view stays on the same lines, across a cut too.
    //   Otherwise it follows the end: again once the selection is cleared
    //   (wherever the operator scrolled while it was held), or once the
    //   operator scrolls to the end with the wheel or the scroll bar, the
    //   selection kept. A view that the text view itself moves while the
    //   mouse drags a selection is not one the operator scrolled.
    // - The keys that move the cursor (Ctrl-Home, Ctrl-End, Page Up...) put
    //   the view where they would on a page at rest, whatever comes in
    //   meanwhile; at the end, it follows the end.
    void add(long cut, const wxString& added);

private:
    struct Gtk;  // the platform's side: its signals and idle calls

    // Where a key sent the view, until it is put there.
    enum class KeyGoal { none, cursor, top_mark };

    void add_through_toolkit(long cut, const wxString& added);
    bool is_selecting() const;
    bool is_held() const
    {
        return scrolled_back || key_goal != KeyGoal::none || (is_selecting() && !follows_over_selection);
    }

    wxTextCtrl* area;
    void* text_view = nullptr;  // the platform's text view; null: none found
    void* scroll_bar = nullptr;  // its vertical scroll bar
    bool scrolled_back = false;
    // The operator scrolled to the end while this selection was held.
    bool follows_over_selection = false;
    // The operator's last hand on the page was the wheel or the scroll bar,
    // not a click, a drag or a key on the text.
    bool scrolling = false;
    bool moving = false;     // the view is being moved here
    bool selecting_here = false;  // the selection is being put back here
    bool settling = false;   // a cut is being laid out: the view moves for it
    bool top_kept = false;   // a held view's top line is marked for after a cut
    int top_pixels = 0;      // how far into that line the view begins
    KeyGoal key_goal = KeyGoal::none;
    double key_base = 0;     // where a page up or down counts from
    unsigned int move_pending = 0;  // the platform's ids of calls to come
    unsigned int look_pending = 0;
};
