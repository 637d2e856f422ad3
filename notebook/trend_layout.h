// Where the trend plot puts things, worked out apart from any window: the
// marks of the time axis and their labels, and within a reading's band the
// room for its line and the two ends of its scale.
#pragma once

#include <string>
#include <vector>

struct TimeMark {
    long long seconds;  // since the live data began
    std::string label;  // "90 s", "12 min", "2 h 30 min"
};

// The marks from `from_s` to `to_s` (seconds since the live data began) on
// an axis `width` pixels wide whose labels are `label_width` wide at most:
// one a step apart, leaving a label's room between labels, each label
// naming a moment no other label names.
std::vector<TimeMark> time_marks(long long from_s, long long to_s, int width, int label_width);

struct BandLayout {
    int line_top, line_bottom;        // the values' range, top to bottom
    bool scale_shown;                 // room for both ends of the scale apart
    int high_label_y, low_label_y;    // the tops of their labels
};

// A band `band_height` pixels high from `band_y`, its caption one text line
// (`line_height`) at its top, its frame one pixel round it, its line drawn
// `pen_width` wide: the line keeps clear of caption and frame, the scale's
// labels stay inside the band.
BandLayout band_layout(int band_y, int band_height, int line_height, int pen_width);
