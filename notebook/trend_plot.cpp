#include "trend_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "c_format.h"
#include "remcal.h"
#include "trend_layout.h"

namespace {

// Distinct on light and dark themes alike, and told apart without colour by
// each band's caption.
const wxColour line_colours[] = {
    wxColour(0x1f, 0x77, 0xb4), wxColour(0xd6, 0x27, 0x28), wxColour(0x2c, 0xa0, 0x2c), wxColour(0x94, 0x67, 0xbd),
    wxColour(0xff, 0x7f, 0x0e), wxColour(0x8c, 0x56, 0x4b), wxColour(0x17, 0xbe, 0xcf), wxColour(0xe3, 0x77, 0xc2),
};

// The step of a reading's last digit as the page writes it: 0.01 for "%5.2f".
float step_of(const LiveReadingInfo& reading)
{
    float step = 1.0f;
    if (!reading.is_float)
        return step;
    const char* point = std::strchr(reading.format, '.');
    for (int digits = point != nullptr ? std::atoi(point + 1) : 0; digits > 0; --digits)
        step /= 10.0f;
    return step;
}

wxColour blend(const wxColour& a, const wxColour& b, double share_of_b)
{
    const auto mix = [&](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(std::lround(x * (1 - share_of_b) + y * share_of_b));
    };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

}  // namespace

TrendPlot::TrendPlot(wxWindow* parent, const LiveStore& store, const remcal& texts)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300), wxFULL_REPAINT_ON_RESIZE | wxBORDER_THEME),
      frames(store), fault_texts(texts)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetName("trend plot");
    Bind(wxEVT_PAINT, &TrendPlot::on_paint, this);
    Bind(wxEVT_MOTION, &TrendPlot::on_motion, this);
}

void TrendPlot::show(const std::vector<std::size_t>& readings, long long from_ms, long long to_ms)
{
    readings_shown = readings;
    from = from_ms;
    to = std::max(to_ms, from_ms + 1);
    shown = trend_picture(frames, readings_shown, from, to, std::max(1, plot_area().width));
    drawn_ok = false;
    Refresh(false);
}

wxRect TrendPlot::plot_area() const
{
    const wxSize size = GetClientSize();
    const wxSize glyph = GetTextExtent("0");
    // Room for a scale's label at the left, the time marks below.
    const int left = glyph.x * 9;
    const int bottom = glyph.y * 2;
    return wxRect(left, glyph.y / 2, std::max(1, size.x - left - glyph.x * 2), std::max(1, size.y - bottom - glyph.y / 2));
}

wxRect TrendPlot::band(std::size_t line) const
{
    const wxRect area = plot_area();
    const int count = static_cast<int>(std::max<std::size_t>(1, readings_shown.size()));
    const int height = area.height / count;
    return wxRect(area.x, area.y + static_cast<int>(line) * height, area.width, std::max(1, height));
}

int TrendPlot::x_of(long long ms, const wxRect& area) const
{
    return area.x + static_cast<int>((ms - from) * area.width / std::max(1LL, to - from));
}

long long TrendPlot::time_at(int x) const
{
    const wxRect area = plot_area();
    return from + static_cast<long long>(x - area.x) * (to - from) / std::max(1, area.width);
}

wxString TrendPlot::tip_at(const wxPoint& at) const
{
    for (std::size_t line = 0; line < shown.lines.size(); ++line) {
        if (!band(line).Contains(at))
            continue;
        // A fault one frame long is as wide as a few pixels on the screen.
        const long long slack = (to - from) * 3 / std::max(1, plot_area().width);
        for (const TrendRun& run : shown.lines[line].faults) {
            if (run.from_ms - slack <= time_at(at.x) && time_at(at.x) <= run.to_ms + slack)
                return reading_name(live_reading(shown.lines[line].reading)) + ": " +
                       recorded_fault_text(fault_texts, run.fault);
        }
    }
    return wxString();
}

void TrendPlot::on_motion(wxMouseEvent& event)
{
    const wxString tip = tip_at(event.GetPosition());
    if (tip == tip_shown)
        return;
    tip_shown = tip;
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}

// The toolkit asks for the plot again whenever anything near it changes (the
// status line below counts every read): what was drawn is kept, and drawn
// anew only when the picture or the size has changed.
void TrendPlot::on_paint(wxPaintEvent&)
{
    const wxSize size = GetClientSize();
    if (drawn_size != size) {
        // As many pixels as the screen has there, on a desktop scaled up too.
        drawn.CreateWithDIPSize(ToDIP(size), GetDPIScaleFactor());
        drawn_size = size;
        drawn_ok = false;
    }
    if (!drawn_ok) {
        wxMemoryDC into(drawn);
        render(into);
        drawn_ok = true;
    }
    wxPaintDC dc(this);
    dc.DrawBitmap(drawn, 0, 0);
}

void TrendPlot::render(wxDC& dc)
{
    // Lines of whole pixels: a smoothed stroke costs many times more, and a
    // flood of frames puts thousands of points in a band.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    const wxRect area = plot_area();
    if (shown.columns != area.width && area.width > 0)
        shown = trend_picture(frames, readings_shown, from, to, area.width);

    if (readings_shown.empty() || !shown.recorded) {
        const wxString words = readings_shown.empty() ? "Tick a reading to plot it."
                                                      : "No live data recorded yet: Diag (Alt-D) starts it.";
        const wxSize extent = dc.GetTextExtent(words);
        dc.DrawText(words, area.x + (area.width - extent.x) / 2, area.y + (area.height - extent.y) / 2);
        draw_axis(dc, area);
        return;
    }
    // Without live data: hatched grey across every band.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(blend(background, text, 0.15), wxBRUSHSTYLE_BDIAGONAL_HATCH));
    for (const TrendRun& gap : shown.gaps) {
        const int x0 = std::max(area.x, x_of(gap.from_ms, area));
        const int x1 = std::min(area.GetRight(), x_of(gap.to_ms, area));
        if (x1 > x0)
            dc.DrawRectangle(x0, area.y, x1 - x0, area.height);
    }
    for (std::size_t line = 0; line < shown.lines.size(); ++line)
        draw_line(dc, band(line), shown.lines[line], line_colours[line % std::size(line_colours)]);
    draw_axis(dc, area);
}

void TrendPlot::draw_line(wxDC& dc, const wxRect& where, const TrendLine& line, const wxColour& colour) const
{
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const LiveReadingInfo& reading = live_reading(line.reading);
    const int line_height = dc.GetCharHeight();
    // Its faults, shaded amber on its band.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(blend(background, wxColour(0xff, 0xa0, 0x00), 0.45)));
    for (const TrendRun& run : line.faults) {
        const int x0 = std::max(where.x, x_of(run.from_ms, where));
        const int x1 = std::min(where.GetRight(), std::max(x0 + 3, x_of(run.to_ms, where)));
        dc.DrawRectangle(x0, where.y + 1, x1 - x0, where.height - 2);
    }
    // Nothing of a band spills into the next, however many share the plot.
    wxDCClipper clip(dc, wxRect(0, where.y, where.GetRight() + 1, where.height));
    // The band's frame and caption.
    dc.SetPen(wxPen(blend(background, text, 0.3)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(where);
    const wxString unit = reading_unit(reading);
    const wxString caption = reading_name(reading) + (unit.empty() ? wxString() : " (" + unit + ")");
    dc.SetTextForeground(colour);
    dc.DrawText(caption, where.x + 4, where.y + 2);
    dc.SetTextForeground(text);
    if (!line.any)
        return;
    // Its own scale: its range in the time shown, a little room around it,
    // below its caption.
    float low = line.low, high = line.high;
    if (high - low < 1e-6f) {
        // A steady reading sits mid-band, its scale a step of its last digit
        // either side.
        const float pad = step_of(reading);
        low -= pad;
        high += pad;
    }
    const int pen_width = std::max(1, line_height / 8);
    const BandLayout layout = band_layout(where.y, where.height, line_height, pen_width);
    const int top = layout.line_top, bottom = layout.line_bottom;
    const int height = std::max(1, bottom - top);
    const auto y_of = [&](float value) {
        return bottom - static_cast<int>(std::lround((value - low) / (high - low) * static_cast<float>(height)));
    };
    // The scale's ends, where the band has room for them apart.
    if (layout.scale_shown) {
        const wxString high_text = reading_value_text(reading, high), low_text = reading_value_text(reading, low);
        dc.DrawText(high_text, where.x - dc.GetTextExtent(high_text).x - 4, layout.high_label_y);
        dc.DrawText(low_text, where.x - dc.GetTextExtent(low_text).x - 4, layout.low_label_y);
    }

    // Plain joins: a round one at every point of thousands costs more than
    // the line, and a mitred one's spike at a sharp turn reaches past the
    // room the band keeps clear.
    wxPen pen(colour, pen_width);
    pen.SetJoin(wxJOIN_BEVEL);
    pen.SetCap(wxCAP_BUTT);
    dc.SetPen(pen);
    for (const std::vector<TrendColumn>& piece : line.pieces) {
        // One stroke a piece, each column's lowest and highest value in it:
        // a column of many frames costs what a column of one does.
        std::vector<wxPoint> points;
        points.reserve(piece.size() * 4);
        const auto add = [&points](int x, int y) {
            if (points.empty() || points.back() != wxPoint(x, y))
                points.emplace_back(x, y);
        };
        for (const TrendColumn& column : piece) {
            const int x = where.x + column.column;
            add(x, y_of(column.first));
            // To the nearer end first, then the other.
            const bool low_first = column.first - column.low <= column.high - column.first;
            add(x, y_of(low_first ? column.low : column.high));
            add(x, y_of(low_first ? column.high : column.low));
            add(x, y_of(column.last));
        }
        if (points.size() == 1)
            dc.DrawRectangle(points[0].x - 1, points[0].y - 1, 3, 3);
        else if (!points.empty())
            dc.DrawLines(static_cast<int>(points.size()), points.data());
    }
}

void TrendPlot::draw_axis(wxDC& dc, const wxRect& area) const
{
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetPen(wxPen(text));
    dc.DrawLine(area.x, area.GetBottom() + 1, area.GetRight(), area.GetBottom() + 1);
    if (!shown.recorded)
        return;
    const long long from_s = (from - shown.began_ms + 999) / 1000;
    const long long to_s = (to - shown.began_ms) / 1000;
    const int label_width = dc.GetTextExtent(to_s >= 2 * 3600 ? "00 h 00 min" : "000 min").x;
    for (const TimeMark& mark : time_marks(from_s, to_s, area.width, label_width)) {
        const int x = x_of(shown.began_ms + mark.seconds * 1000, area);
        dc.DrawLine(x, area.GetBottom() + 1, x, area.GetBottom() + 5);
        const wxString label = wxString::FromUTF8(mark.label);
        const int width = dc.GetTextExtent(label).x;
        dc.DrawText(label, std::clamp(x - width / 2, 0, GetClientSize().x - width), area.GetBottom() + 5);
    }
}
