// Where the trend plot puts its time marks and, in each band, its line and
// scale: labels that name each moment once, and a band's parts that keep
// inside it and clear of one another at any font size.
#include <set>

#include <gtest/gtest.h>

#include "trend_layout.h"

namespace {

TEST(TrendLayout, EveryTimeMarkNamesAMomentNoOtherDoes)
{
    // The spans the page offers and everything recorded, on narrow and wide plots.
    for (const long long span_s : {60LL, 300LL, 900LL, 3600LL, 3 * 3600LL, 8 * 3600LL + 600}) {
        for (const int width : {300, 800, 1600, 3840}) {
            SCOPED_TRACE(testing::Message() << span_s << " s on " << width << " px");
            const long long to_s = span_s + 1234;
            const std::vector<TimeMark> marks = time_marks(to_s - span_s, to_s, width, 50);
            ASSERT_GE(marks.size(), 1u);
            EXPECT_LE(static_cast<int>(marks.size()), width / 100 + 1) << "a label's room between labels";
            std::set<std::string> labels;
            for (const TimeMark& mark : marks)
                EXPECT_TRUE(labels.insert(mark.label).second) << mark.label << " twice";
        }
    }
}

TEST(TrendLayout, ABandsLineAndScaleKeepInsideItClearOfCaptionAndFrame)
{
    struct Case {
        int band_height, line_height;
    };
    // Bands of one reading and of eight, at the desktop's font and at large
    // fonts or a doubled scale.
    for (const Case& each : {Case{400, 15}, Case{60, 15}, Case{400, 34}, Case{110, 34}, Case{90, 40}}) {
        SCOPED_TRACE(testing::Message() << each.band_height << " px band, " << each.line_height << " px text");
        const int band_y = 17;
        const int pen = std::max(1, each.line_height / 8);
        const BandLayout layout = band_layout(band_y, each.band_height, each.line_height, pen);
        const int caption_bottom = band_y + 2 + each.line_height;
        const int frame_bottom = band_y + each.band_height - 1;
        EXPECT_GT(layout.line_top - pen / 2, caption_bottom);
        EXPECT_LT(layout.line_bottom + (pen + 1) / 2, frame_bottom);
        if (each.band_height >= 4 * each.line_height) {
            EXPECT_TRUE(layout.scale_shown);
        }
        if (!layout.scale_shown)
            continue;
        EXPECT_GE(layout.high_label_y, band_y);
        EXPECT_LE(layout.low_label_y + each.line_height, band_y + each.band_height) << "the lowest value whole";
        EXPECT_GE(layout.low_label_y, layout.high_label_y + each.line_height) << "the two apart";
    }
}

}  // namespace
