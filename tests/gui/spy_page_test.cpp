// The "spy" page on a connected window, with the unit's lines coming
// through the real serial thread: every line reaches the page in a form the
// operator can read and save, and the lines that stream in meanwhile take
// neither the operator's selection nor the place scrolled back to.
#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <gtk/gtk.h>
#include <wx/clipbrd.h>

#include "file_text.h"
#include "gdk_key.h"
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
        pump_for(100);
        settle();  // drawn
        return line;
    }

    // Runs the event loop until the view has stood still for 150 ms: GTK
    // lays new lines out, glides the view and the page moves it in idle
    // time of their own, later the busier the machine.
    void settle()
    {
        auto still_since = std::chrono::steady_clock::now();
        auto place = view_place();
        pump_until([&] {
            const auto now = std::chrono::steady_clock::now();
            const auto at = view_place();
            if (at != place) {
                place = at;
                still_since = now;
            }
            return now - still_since >= std::chrono::milliseconds(150);
        });
    }
    std::tuple<double, double, double> view_place() const
    {
        return {gtk_adjustment_get_value(position()), gtk_adjustment_get_upper(position()),
                gtk_adjustment_get_page_size(position())};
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
    // The line at `y` in the text, and how far into it `y` is.
    std::pair<std::string, int> line_at(int y) const
    {
        GtkTextIter line;
        gint line_y = 0;
        gtk_text_view_get_line_at_y(view, &line, y, &line_y);
        return {line_from(line), y - line_y};
    }
    int top_y() const
    {
        GdkRectangle shown;
        gtk_text_view_get_visible_rect(view, &shown);
        return shown.y;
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

    GtkAdjustment* position() const { return gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)); }
    bool shows_end() const
    {
        return gtk_adjustment_get_value(position()) + gtk_adjustment_get_page_size(position()) >=
               gtk_adjustment_get_upper(position()) - 1.0;
    }

    // As the operator drags the scroll bar's thumb: `fraction` 0 is the
    // top, 1 the end; `meanwhile` runs before the move can be drawn.
    void drag_scroll_bar(double fraction, const std::function<void()>& meanwhile = [] {})
    {
        GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(area->GetHandle()));
        GtkAdjustment* at = position();
        const double value = gtk_adjustment_get_lower(at) +
                             fraction * (gtk_adjustment_get_upper(at) - gtk_adjustment_get_page_size(at));
        gboolean handled = FALSE;
        g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_JUMP, value, &handled);
        meanwhile();
        pump_for(300);
        settle();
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
        settle();
    }

    // A key pressed and let go on the page, as the X server delivers it.
    void press_key(guint keyval, guint state)
    {
        area->SetFocus();
        GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(view)));
        deliver_key(window, GDK_KEY_PRESS, keyval, state);
        deliver_key(window, GDK_KEY_RELEASE, keyval, state);
    }

    // The left mouse button over the text, as the X server delivers it: `y`
    // in the text's window (below its height: past the bottom edge).
    void mouse(GdkEventType type, double y)
    {
        if (type == GDK_BUTTON_PRESS) {
            // Far enough from the last press that GTK does not take this
            // one for a double click.
            gint double_click = 0;
            g_object_get(gtk_widget_get_settings(GTK_WIDGET(view)), "gtk-double-click-time", &double_click, nullptr);
            const auto apart = last_press + std::chrono::milliseconds(double_click + 100);
            pump_until([&] { return std::chrono::steady_clock::now() >= apart; });
            last_press = std::chrono::steady_clock::now();
        }
        GdkWindow* window = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT);
        GdkEvent* event = gdk_event_new(type);
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
        if (type == GDK_MOTION_NOTIFY) {
            event->motion.window = GDK_WINDOW(g_object_ref(window));
            event->motion.send_event = TRUE;
            event->motion.time = GDK_CURRENT_TIME;
            event->motion.x = 30;
            event->motion.y = y;
            event->motion.state = GDK_BUTTON1_MASK;
        } else {
            event->button.window = GDK_WINDOW(g_object_ref(window));
            event->button.send_event = TRUE;
            event->button.time = GDK_CURRENT_TIME;
            event->button.x = 30;
            event->button.y = y;
            event->button.button = 1;
            event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        }
        gdk_event_set_device(event, pointer);
        gdk_event_set_source_device(event, pointer);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    void click(double y)
    {
        mouse(GDK_BUTTON_PRESS, y);
        mouse(GDK_BUTTON_RELEASE, y);
        pump_for(100);
        settle();
    }
    int text_height() const
    {
        return gdk_window_get_height(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT));
    }

    // Presses `keyval` while the unit streams: a line at once, lines that
    // take the page past its bound while GTK is still moving the view, and
    // another line; returns once the view has settled.
    void press_while_streaming(guint keyval, guint state)
    {
        int sent = 0;
        auto send = [&](int count) {
            for (int i = 0; i < count; ++i, ++sent) {
                std::string line = "key " + std::to_string(sent) + " ";
                line.resize(59, '.');
                unit.send(line);
            }
        };
        press_key(keyval, state);
        send(1);
        pump_for(40);
        send(static_cast<int>(MyNotebook::spy_limit - static_cast<long>(spy().size())) / 60 + 2);
        pump_for(40);
        send(1);
        const std::string last = "key " + std::to_string(sent - 1) + " ";
        ASSERT_TRUE(pump_until([&] { return spy().find(last) != std::string::npos; }));
        pump_for(400);
        settle();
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
    std::chrono::steady_clock::time_point last_press;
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

// A selection holds the view, but the operator may still scroll down to the
// end, with the wheel or with the scroll bar: the page follows the end again,
// the selection kept, until he scrolls back or it is cleared.
TEST_F(SpyViewTest, ScrolledToTheEndUnderASelectionThePageFollowsTheEndAgain)
{
    open_spy();
    stream(500, "fill");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"wheel",
         [&] {
             double from = 0;
             do {
                 from = gtk_adjustment_get_value(position());
                 turn_wheel(GDK_SCROLL_DOWN);
             } while (gtk_adjustment_get_value(position()) != from);
         }},
        {"scroll bar", [&] { drag_scroll_bar(1); }},
        // GTK's own glide to the end would end short of it, the lines coming
        // in meanwhile.
        {"scroll bar, lines coming in",
         [&] {
             drag_scroll_bar(1, [&] {
                 for (int i = 0; i < 3; ++i)
                     unit.send("meanwhile " + std::to_string(i));
             });
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        const std::string marked = stream(3, way.first).substr(0, 12);
        const auto at = static_cast<long>(spy().rfind(marked));
        area->SetSelection(at, at + static_cast<long>(marked.size()));
        std::string top = top_line();
        stream(20, "held");
        ASSERT_EQ(top_line(), top);
        ASSERT_FALSE(shows_end());

        way.second();
        ASSERT_TRUE(shows_end());
        const std::string last = stream(3, "following");
        EXPECT_EQ(bottom_line(), last);
        EXPECT_EQ(selected(), marked);

        turn_wheel(GDK_SCROLL_UP);
        top = top_line();
        stream(20, "back");
        EXPECT_EQ(top_line(), top);
        EXPECT_EQ(selected(), marked);

        click(text_height() / 2);  // clears the selection
        EXPECT_EQ(selected(), "");
        EXPECT_EQ(bottom_line(), stream(3, "cleared"));
    }
}

// While the mouse drags a selection past the bottom edge, GTK scrolls the
// view down to the line under it, up to the end if it is there; a move of
// GTK's, not the operator's: a selection made at the end of the streaming
// page does not slide away under the mouse, whether the button is still
// held when lines come in or was let go while GTK was moving the view.
TEST_F(SpyViewTest, ADragPastTheBottomEdgeLeavesTheViewHeldWhereGtkTookIt)
{
    open_spy();
    stream(500, "fill");
    for (bool let_go_early : {false, true}) {
        SCOPED_TRACE(let_go_early ? "let go while the view moves" : "button held");
        const int middle = text_height() / 2;
        mouse(GDK_BUTTON_PRESS, middle);
        mouse(GDK_MOTION_NOTIFY, middle + 40);
        pump_for(100);
        ASSERT_NE(selected(), "");
        const std::string top = top_line();
        stream(20, "below");
        ASSERT_EQ(top_line(), top);
        ASSERT_FALSE(shows_end());

        mouse(GDK_MOTION_NOTIFY, text_height() + 400);
        if (let_go_early) {
            const double from = gtk_adjustment_get_value(position());
            ASSERT_TRUE(pump_until([&] { return gtk_adjustment_get_value(position()) != from; }));
            mouse(GDK_BUTTON_RELEASE, text_height() + 400);
        }
        pump_for(400);
        settle();
        ASSERT_TRUE(shows_end());  // GTK took the view to the end
        ASSERT_NE(selected().find("below 19 "), std::string::npos);
        const std::string dragged_top = top_line();
        const std::string dragged = selected();
        stream(20, "under the mouse");
        EXPECT_EQ(top_line(), dragged_top);
        EXPECT_EQ(selected(), dragged);

        if (!let_go_early)
            mouse(GDK_BUTTON_RELEASE, text_height() + 400);
        stream(20, "let go");
        EXPECT_EQ(top_line(), dragged_top);
        EXPECT_EQ(selected(), dragged);

        click(middle);  // clears the selection
        EXPECT_EQ(selected(), "");
        EXPECT_EQ(bottom_line(), stream(3, "cleared"));
    }
}

// Ctrl-Home, Ctrl-End and PageUp move the view in an animation of GTK's,
// lines and a cut at the start coming in meanwhile: each lands where the
// operator asked, as it does with the unit quiet.
TEST_F(SpyViewTest, CtrlHomeCtrlEndAndPageUpLandWhereAskedWhileTheUnitStreams)
{
    open_spy();
    stream(560, "fill");  // past the bound

    press_while_streaming(GDK_KEY_Home, GDK_CONTROL_MASK);
    EXPECT_EQ(gtk_adjustment_get_value(position()), gtk_adjustment_get_lower(position()));
    EXPECT_EQ(top_line(), spy().substr(0, spy().find('\n')));
    stream(20, "at the start");
    EXPECT_EQ(gtk_adjustment_get_value(position()), gtk_adjustment_get_lower(position()));

    press_while_streaming(GDK_KEY_End, GDK_CONTROL_MASK);
    EXPECT_TRUE(shows_end());
    EXPECT_EQ(bottom_line(), stream(3, "at the end"));

    // A page up from the end: to the pixel, the view GTK's page step gives.
    const auto page_up = line_at(top_y() - static_cast<int>(gtk_adjustment_get_page_increment(position())));
    press_while_streaming(GDK_KEY_Page_Up, 0);
    EXPECT_EQ(line_at(top_y()), page_up);
    stream(20, "paged");
    EXPECT_EQ(line_at(top_y()), page_up);
}

}  // namespace
