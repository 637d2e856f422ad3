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
    //   operator scrolls back to the end.
    void add(long cut, const wxString& added);

private:
    struct Gtk;  // the platform's side: its signals and idle calls

    void add_through_toolkit(long cut, const wxString& added);
    bool is_selecting() const;
    bool is_held() const { return scrolled_back || is_selecting(); }

    wxTextCtrl* area;
    void* text_view = nullptr;  // the platform's text view; null: none found
    bool scrolled_back = false;
    bool moving = false;    // the view is being moved here
    bool settling = false;  // a cut is being laid out: the view moves for it
    bool top_kept = false;  // a held view's top line is marked for after a cut
    int top_pixels = 0;     // how far into that line the view begins
    unsigned int move_pending = 0;  // the platform's ids of calls to come
    unsigned int look_pending = 0;
};
