// The status line at a larger desktop font: every field is as wide as its
// text, the window grows to hold them, and no field is cut; but neither the
// counts going up nor any text once the operator has sized the window
// widen it under him.
#include <chrono>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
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
        desktop_font = line->GetFont();
    }
    void TearDown() override { window->Destroy(); }

    // Until the X server has given the window the size asked for it and
    // the status line is laid out across it.
    void paint()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (int i = 0; i < 20 || (line->GetSize().x != window->GetClientSize().x &&
                                   std::chrono::steady_clock::now() < limit);
             ++i) {
            wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
            wxTheApp->ProcessPendingEvents();
            if (i >= 20)
                wxMilliSleep(5);
        }
        line->Refresh();
        line->Update();
    }

    // A unit identified at the desktop's font `scale` times its size, its
    // line and byte counts at `counts`.
    void identify(float scale, const wxString& counts)
    {
        line->SetFont(desktop_font.Scaled(scale));
        const wxString texts[] = {"Got SETUPD", counts, "Product: MAVRODEK", "Sw:93.10.80 03/14/19", "COM3:9600:8:N:1"};
        for (int field = 0; field < 5; ++field)
            line->SetStatusText(texts[field], field);
        paint();
    }

    // Fields 1 to 4 show their texts whole.
    void expect_whole()
    {
        for (int field = 1; field < 5; ++field) {
            const wxString text = line->GetStatusText(field);
            SCOPED_TRACE(text);
            wxRect area;
            ASSERT_TRUE(line->GetFieldRect(field, area));
            EXPECT_GT(area.width, line->GetTextExtent(text).x);
            EXPECT_FALSE(line->GetField(field).IsEllipsized());
        }
    }

    wxFrame* window = nullptr;
    StatusLine* line = nullptr;
    wxFont desktop_font;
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

// The counts in field 1 change with every read: the window never grows
// for them under the operator. Counts past the room they are given take it
// from field 0.
TEST_F(StatusLineTest, TheCountsNeverWidenTheWindow)
{
    identify(1.5f, "8:233");
    const int width = window->GetSize().x;
    ASSERT_GT(width, 800);  // grown for the unit's texts
    for (const char* counts : {"54:1806", "1124:35083", "98765:4321098", "765432:109876543"}) {
        SCOPED_TRACE(counts);
        line->SetStatusText(counts, 1);
        paint();
        EXPECT_EQ(window->GetSize().x, width);
        expect_whole();
    }
}

// A field that grows in one step by more than field 0 has (a long version
// text) still leaves field 0 the room for the link's messages, and a window
// placed towards the screen's right edge grows leftwards, staying on it.
TEST_F(StatusLineTest, AFieldGrowingPastTheLineLeavesField0ItsRoomOnScreen)
{
    identify(1.0f, "8:233");
    window->Move(400, 100);
    line->SetStatusText("s_wr fail !IOPending!", 0);
    paint();
    line->SetStatusText("Sw:93.10.80 03/14/19 WWWWWWWWWWWWWWWWWWWWWW", 3);
    paint();
    expect_whole();
    wxRect general;
    ASSERT_TRUE(line->GetFieldRect(0, general));
    EXPECT_GE(general.width, line->GetTextExtent("s_wr fail !IOPending!").x);
    EXPECT_FALSE(line->GetField(0).IsEllipsized());
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_LE(window->GetRect().GetRight(), screen.GetRight());
    EXPECT_GE(window->GetRect().x, screen.x);
}

// At twice the desktop's font the tests' 1280-pixel screen cannot hold
// every field with room for counts to come: the unit's message in field 0
// has that room instead, and the counts, going up, take it back from it.
TEST_F(StatusLineTest, OnAScreenTooNarrowTheMessageHasTheCountsRoom)
{
    identify(2.0f, "8:233");
    expect_whole();
    EXPECT_FALSE(line->GetField(0).IsEllipsized());
    const int width = window->GetSize().x;
    line->SetStatusText("98765:4321098", 1);
    paint();
    EXPECT_EQ(window->GetSize().x, width);
    expect_whole();
}

// Once the operator has given the window its width, a text that needs more
// room no longer widens it: his width holds, and the text has what is left.
TEST_F(StatusLineTest, TextsNoLongerWidenAWindowTheOperatorResized)
{
    identify(1.5f, "8:233");
    const wxSize size = window->GetSize();
    window->SetSize(size.x - 150, size.y);  // narrowed by the operator
    paint();
    struct Change {
        int field;
        const char* text;
    };
    // A new unit, not yet identified, then identified; a port of more digits.
    const Change changes[] = {{2, ""}, {2, "Product: MAVRODEK"}, {4, "COM12:115200:8:N:1"}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.text);
        line->SetStatusText(change.text, change.field);
        paint();
        EXPECT_EQ(window->GetSize().x, size.x - 150);
    }
    // Nor a larger font.
    line->SetFont(desktop_font.Scaled(2.0f));
    paint();
    EXPECT_EQ(window->GetSize().x, size.x - 150);
}

}  // namespace
