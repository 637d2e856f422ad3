// The trend page's plot: each ticked reading in a band of its own, on its own
// scale with its unit, against the time since the live data began; the
// periods of a fault shaded on its band (the fault's text shows when the
// pointer rests there), the periods without live data shaded across the
// plot. It draws what trend_picture works out, with the toolkit's own
// colours and font, so that it follows the desktop's look and size.
#pragma once

#include <vector>
#include <wx/bitmap.h>
#include <wx/window.h>

#include "trend_picture.h"

class remcal;

class TrendPlot : public wxWindow {
public:
    // `store` and `texts` (the fault texts) outlive the plot.
    TrendPlot(wxWindow* parent, const LiveStore& store, const remcal& texts);

    // What to draw: `readings` (places among the live readings) from
    // `from_ms` to `to_ms` on the link's clock. Redraws.
    void show(const std::vector<std::size_t>& readings, long long from_ms, long long to_ms);
    // What was drawn last; for the page's tests.
    const TrendPicture& picture() const { return shown; }
    // The plot area's band of line `line`, in the window's pixels.
    wxRect band(std::size_t line) const;
    // The moment at the window's x position.
    long long time_at(int x) const;
    // The tip for the pointer at `at`: a fault's text, or empty.
    wxString tip_at(const wxPoint& at) const;

    bool AcceptsFocus() const override { return false; }

private:
    void on_paint(wxPaintEvent& event);
    void render(wxDC& dc);
    void on_motion(wxMouseEvent& event);
    // The rectangle the lines go in, inside the labels.
    wxRect plot_area() const;
    void draw_axis(wxDC& dc, const wxRect& area) const;
    void draw_line(wxDC& dc, const wxRect& band, const TrendLine& line, const wxColour& colour) const;
    int x_of(long long ms, const wxRect& area) const;

    const LiveStore& frames;
    const remcal& fault_texts;
    std::vector<std::size_t> readings_shown;
    long long from = 0, to = 1;
    TrendPicture shown;
    wxString tip_shown;
    // What was drawn last, and whether it still shows `shown` at this size.
    wxBitmap drawn;
    wxSize drawn_size;
    bool drawn_ok = false;
};
