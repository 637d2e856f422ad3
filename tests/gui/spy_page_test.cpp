// The "spy" page on a connected window, with the unit's lines coming
// through the real serial thread: every line reaches the page in a form the
// operator can read and save, and the lines that stream in meanwhile take
// neither the operator's selection nor the place scrolled back to.
#include <string>
#include <gtk/gtk.h>
#include <wx/clipbrd.h>

#include "file_text.h"
#include "ids.h"
#include "my_frame.h"
#include "note_book.h"
#include "scratch_folder.h"
#include "window_fixture.h"

namespace {

using SpyPageTest = WindowTest;

// A NUL among good lines once cost the page the whole chunk it came in.
TEST_F(SpyPageTest, EveryLineOfAChunkReachesThePageItsOddBytesShownEscaped)
{
    connect();
    const char sent[] = "GOOD1\r\nBAD\0x\r\nGOOD2\r\n"
                        "ctl\x01" "esc\x1b" "del\x7f" "tab\t" "back\\slash" "\x80" "\xa9" "\xff" "end\r\n";
    const std::string chunk(sent, sizeof sent - 1);  // in one write, its NUL included
    unit.with([&](ScriptedUnit& u) { u.line().send(chunk); });
    // Later, in a chunk of its own: once it shows, the first is on the page.
    pump_for(200);
    unit.send("AFTER");
    ASSERT_TRUE(pump_until([&] { return spy().find("AFTER\n") != std::string::npos; }));

    EXPECT_NE(spy().find("\nGOOD1\nBAD\\x00x\nGOOD2\n"
                         "ctl\\x01esc\\x1Bdel\\x7Ftab\\tback\\\\slash\\x80\\xA9\\xFFend\n"),
              std::string::npos)
        << spy();

    // Save Traffic holds what the page shows, byte for byte.
    ScratchFolder folder;
    const std::string path = folder.file("traffic.txt");
    ASSERT_TRUE(win->save_traffic(path));
    EXPECT_EQ(read_file(path), spy());
}

class SpyViewTest : public WindowTest {
protected:
    // Connected, with the "spy" page in front, as Spy shows it.
    void open_spy()
    {
        connect();
        give(ID_SPY);
        area = nbook().spy_view();
        view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(area->GetHandle())));
        pump_for(100);
    }

    // `count` lines from the unit, each in a write of its own, through the
    // serial thread onto the page; returns once the page shows the last.
    // "TAG 12 ....": 60 characters with its line end on the page.
    std::string stream(int count, const std::string& tag)
    {
        std::string line;
        for (int i = 0; i < count; ++i) {
            line = tag + " " + std::to_string(i) + " ";
            line.resize(59, '.');
            unit.send(line);
        }
        EXPECT_TRUE(pump_until([&] { return spy().find(line + "\n") != std::string::npos; })) << line;
        pump_for(100);  // drawn
        return line;
    }

    static std::string line_from(GtkTextIter start)
    {
        gtk_text_iter_set_line_offset(&start, 0);
        GtkTextIter end = start;
        if (!gtk_text_iter_ends_line(&end))
            gtk_text_iter_forward_to_line_end(&end);
        gchar* text = gtk_text_iter_get_text(&start, &end);
        std::string line(text);
        g_free(text);
        return line;
    }
    // The line at the top of the view, and the last line with text that
    // it shows (the page ends with an empty line).
    std::string top_line() const
    {
        GdkRectangle shown;
        gtk_text_view_get_visible_rect(view, &shown);
        GtkTextIter top;
        gtk_text_view_get_line_at_y(view, &top, shown.y, nullptr);
        return line_from(top);
    }
    std::string bottom_line() const
    {
        GdkRectangle shown;
        gtk_text_view_get_visible_rect(view, &shown);
        GtkTextIter bottom;
        gtk_text_view_get_line_at_y(view, &bottom, shown.y + shown.height - 1, nullptr);
        if (gtk_text_iter_is_end(&bottom) && gtk_text_iter_starts_line(&bottom))
            gtk_text_iter_backward_line(&bottom);
        return line_from(bottom);
    }

    // As the operator drags the scroll bar's thumb: `fraction` 0 is the
    // top, 1 the end.
    void drag_scroll_bar(double fraction)
    {
        GtkAdjustment* position = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
        gtk_adjustment_set_value(position, gtk_adjustment_get_lower(position) +
                                               fraction * (gtk_adjustment_get_upper(position) -
                                                           gtk_adjustment_get_page_size(position)));
        pump_for(100);
    }
    // One notch of the mouse wheel over the text, as the X server delivers it.
    void turn_wheel(GdkScrollDirection direction)
    {
        GdkWindow* window = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT);
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        event->scroll.window = GDK_WINDOW(g_object_ref(window));
        event->scroll.send_event = TRUE;
        event->scroll.time = GDK_CURRENT_TIME;
        event->scroll.direction = direction;
        event->scroll.x = 20;
        event->scroll.y = 20;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
        gtk_main_do_event(event);
        gdk_event_free(event);
        pump_for(100);
    }

    // The page's first line that a cut has not shortened.
    std::string first_whole_line() const
    {
        const std::string page = spy();
        const std::size_t from = page.find('\n') + 1;
        return page.substr(from, page.find('\n', from) + 1 - from);
    }

    std::string selected() const { return area->GetStringSelection().ToStdString(); }
    // Ctrl-C, and what the clipboard then holds.
    std::string copied() const
    {
        area->Copy();
        wxTextDataObject data;
        if (!wxTheClipboard->Open())
            return "(clipboard not opened)";
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        return data.GetText().ToStdString();
    }

    wxTextCtrl* area = nullptr;
    GtkTextView* view = nullptr;
};

// A live stream once took a selection away within a line's time: Ctrl-A,
// then Ctrl-C a second later, copied nothing.
TEST_F(SpyViewTest, ASelectionStaysOnItsTextWhileTheUnitStreams)
{
    open_spy();
    stream(20, "before");
    const std::string marked = "before 7 ";
    const auto at = static_cast<long>(spy().find(marked));
    area->SetSelection(at, at + static_cast<long>(marked.size()));
    const std::string top = top_line();
    stream(20, "during");
    EXPECT_EQ(selected(), marked);
    EXPECT_EQ(top_line(), top);

    area->SelectAll();
    const std::string all = spy();
    stream(20, "later");
    EXPECT_EQ(selected(), all);  // the new lines are not taken into it
    EXPECT_EQ(copied(), all);

    // A click clears the selection: the page follows the end again.
    area->SetInsertionPoint(at);
    const std::string last = stream(3, "after");
    EXPECT_EQ(bottom_line(), last);
}

// The page keeps its bound while a selection is held: a cut at the start
// leaves the selection on the same characters, and takes from it only what
// it cuts away.
TEST_F(SpyViewTest, ACutAtTheStartKeepsTheSelectionOnItsText)
{
    open_spy();
    stream(560, "fill");  // past the bound: cut to the last 24576 characters
    ASSERT_EQ(spy().find("fill 0 "), std::string::npos);
    const std::string marked = "fill 550 ";
    auto at = static_cast<long>(spy().find(marked));
    area->SetSelection(at, at + static_cast<long>(marked.size()));
    const std::string oldest = first_whole_line();
    stream(160, "more");  // 9600 characters: one more cut
    ASSERT_EQ(spy().find(oldest), std::string::npos);
    EXPECT_EQ(selected(), marked);

    // A selection from the start: the cut takes its first part, the rest
    // stays selected.
    const std::string page = spy();
    const auto held = static_cast<long>(page.find("more 100 "));
    area->SetSelection(0, held);
    stream(160, "again");
    long from = -1;
    long to = -1;
    area->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    ASSERT_GT(to, 0);
    const std::string rest = selected();
    EXPECT_LT(rest.size(), static_cast<std::size_t>(held));
    EXPECT_EQ(page.substr(static_cast<std::size_t>(held) - rest.size(), rest.size()), rest);

    // Once the cut has taken all of it, nothing is held: the page follows.
    const std::string last = stream(600, "flood");
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(bottom_line(), last);
}

TEST_F(SpyViewTest, AViewScrolledBackStaysOnItsLinesUntilScrolledToTheEnd)
{
    open_spy();
    std::string last = stream(500, "fill");
    EXPECT_EQ(bottom_line(), last);  // following the end

    turn_wheel(GDK_SCROLL_UP);
    std::string top = top_line();
    EXPECT_NE(bottom_line(), last);
    stream(20, "quiet");
    EXPECT_EQ(top_line(), top);

    drag_scroll_bar(0.8);
    top = top_line();
    ASSERT_NE(top.find("fill "), std::string::npos) << top;
    stream(20, "quiet");
    EXPECT_EQ(top_line(), top);
    const std::string oldest = first_whole_line();
    stream(160, "more");  // one cut at the start
    ASSERT_EQ(spy().find(oldest), std::string::npos);
    EXPECT_EQ(top_line(), top);

    drag_scroll_bar(1);
    last = stream(3, "after");
    EXPECT_EQ(bottom_line(), last);
}

// A new size of the window moves the view, and changes the wrapping of the
// lines: no scroll of the operator's, so the page goes on following the end.
TEST_F(SpyViewTest, AResizedWindowGoesOnFollowingTheEnd)
{
    open_spy();
    stream(400, "fill");
    const wxSize size = win->GetSize();
    win->SetSize(wxSize(420, size.y));  // the lines wrap
    pump_for(200);
    std::string last = stream(3, "narrow");
    EXPECT_EQ(bottom_line(), last);
    win->SetSize(size);
    pump_for(200);
    last = stream(3, "wide");
    EXPECT_EQ(bottom_line(), last);
}

}  // namespace
