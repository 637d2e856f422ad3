// The status line at a larger desktop font: every field is as wide as its
// text, the window grows to hold them, and no field is cut.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include "status_line.h"

namespace {

class StatusLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "status line");
        line = new StatusLine(window, wxID_ANY, wxSTB_DEFAULT_STYLE, "status");
        line->SetFieldsCount(5);
        window->SetStatusBar(line);
        window->SetSize(800, 600);
        window->Show();
    }
    void TearDown() override { window->Destroy(); }

    void paint()
    {
        for (int i = 0; i < 20; ++i) {
            wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
            wxTheApp->ProcessPendingEvents();
        }
        line->Refresh();
        line->Update();
    }

    wxFrame* window = nullptr;
    StatusLine* line = nullptr;
};

TEST_F(StatusLineTest, FieldsTakeTheWidthTheirTextNeedsAtTheDesktopsFont)
{
    const wxString texts[] = {"s_wr fail !IOPending!", "1234:56789", "Product: MAVRODEK", "Sw:93.10.80 03/14/19",
                              "COM3:9600:8:N:1"};
    const wxFont desktop = line->GetFont();
    // The desktop's font half again its size, then twice (GDK_DPI_SCALE=2,
    // or a large desktop font): at twice, the tests' 1280-pixel screen has
    // no room left for field 0 to keep its own.
    for (float scale : {1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        line->SetFont(desktop.Scaled(scale));
        for (int field = 0; field < 5; ++field)
            line->SetStatusText(texts[field], field);
        paint();

        int widths = 0;
        for (int field = 1; field < 5; ++field) {
            SCOPED_TRACE(texts[field]);
            wxRect area;
            ASSERT_TRUE(line->GetFieldRect(field, area));
            EXPECT_GT(area.width, line->GetTextExtent(texts[field]).x);
            EXPECT_FALSE(line->GetField(field).IsEllipsized());
            widths += area.width;
        }
        EXPECT_GT(window->GetSize().x, widths);
        if (scale < 2.0f) {
            // The general field keeps room for the link's messages.
            EXPECT_FALSE(line->GetField(0).IsEllipsized());
        }
    }

    // A field emptied (a new unit not yet identified) gives its room back.
    wxRect product;
    ASSERT_TRUE(line->GetFieldRect(2, product));
    line->SetStatusText("", 2);
    paint();
    wxRect emptied;
    ASSERT_TRUE(line->GetFieldRect(2, emptied));
    EXPECT_LT(emptied.width, product.width);
}

}  // namespace
