#include "trend_layout.h"

#include <algorithm>
#include <iterator>

namespace {

// "90 s" up to five minutes shown, "12 min" beyond, "2 h 30 min" past two hours.
std::string time_label(long long seconds, long long span_s)
{
    if (span_s <= 5 * 60)
        return std::to_string(seconds) + " s";
    if (seconds < 2 * 3600)
        return std::to_string(seconds / 60) + " min";
    if (seconds % 3600 == 0)
        return std::to_string(seconds / 3600) + " h";
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

}  // namespace

std::vector<TimeMark> time_marks(long long from_s, long long to_s, int width, int label_width)
{
    static const long long steps[] = {1,   2,   5,    10,   15,   30,   60,    120,   300,
                                      600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    const long long span_s = std::max(1LL, to_s - from_s);
    const int room = std::max(1, width / std::max(1, label_width * 2));
    // Labels in minutes need steps of whole minutes.
    const long long least = span_s <= 5 * 60 ? 1 : 60;
    long long step = steps[std::size(steps) - 1];
    for (const long long each : steps) {
        if (each >= least && span_s / each <= room) {
            step = each;
            break;
        }
    }
    std::vector<TimeMark> marks;
    for (long long seconds = (std::max(0LL, from_s) + step - 1) / step * step; seconds <= to_s; seconds += step)
        marks.push_back(TimeMark{seconds, time_label(seconds, span_s)});
    return marks;
}

BandLayout band_layout(int band_y, int band_height, int line_height, int pen_width)
{
    // Clear of the caption (2 px below the frame) and the frame by half the
    // pen and two pixels.
    const int clearance = (pen_width + 1) / 2 + 2;
    const int bottom_inside = band_y + band_height - 2;  // above the frame's lowest row
    BandLayout layout;
    layout.line_top = band_y + 2 + line_height + clearance;
    layout.line_bottom = std::max(layout.line_top, bottom_inside - clearance);
    // Each label level with its end of the scale, as far as the band allows.
    layout.high_label_y = std::max(band_y, layout.line_top - line_height / 2);
    layout.low_label_y = std::min(layout.line_bottom - line_height / 2, band_y + band_height - line_height);
    layout.scale_shown = layout.low_label_y >= layout.high_label_y + line_height;
    return layout;
}
