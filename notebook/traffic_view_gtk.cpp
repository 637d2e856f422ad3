// TrafficView on GTK: the wxTextCtrl is a GtkTextView in a scrolled window.
// Its buffer is changed directly at the two ends, so that the cursor and the
// selection, as marks, keep their places in the text.
//
// Where the view is cannot be read at an append: GTK lays new lines out
// later, in its idle time, so under a stream the view is often a little
// behind the end without anyone having scrolled; a wheel turn or a click on
// the scroll bar moves the view in the steps of an animation; and when the
// window is resized, GTK keeps the top line where it was, whatever that
// does to the end. So the view is moved (to the end, or back onto its lines
// after a cut) once GTK has laid the lines out; and the operator counts as
// having scrolled back when, once GTK is done moving the view, it neither
// shows the end nor begins with the line it began with after the last move.
//
// With a selection held, only the operator's own scrolling counts: GTK
// scrolls the view itself while the mouse drags a selection past an edge,
// and goes on gliding after the button is let go, so what moved the view
// cannot be told from the move. It is told from the operator's hand: the
// wheel over the text and the scroll bar are scrolling; a click, a drag or
// a key on the text is not, until the next turn of the wheel.
//
// GTK glides the view to where a key or the scroll bar sends it, in the
// steps of an animation towards a place fixed in pixels: the lines coming
// in meanwhile leave a glide to the end short of it, a cut at the start
// moves the text under it, and any move of the view made meanwhile (ours,
// or GTK's own for a cut) stops it where it is. So on this page both move
// the view at once: the scroll bar to the place it gives, a key to where
// it would glide to, worked out in lines once GTK has laid them out.
#include "traffic_view.h"

#include <algorithm>
#include <gtk/gtk.h>

namespace {

// The line at the top of a view held still, to bring back after a cut.
const char* const top_mark = "quorvex-top";
// The line at the top of the view as it was last left.
const char* const seen_mark = "quorvex-seen";

int offset_of(GtkTextBuffer* buffer, GtkTextMark* mark)
{
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_mark(buffer, &at, mark);
    return gtk_text_iter_get_offset(&at);
}

GtkAdjustment* scroll_position(void* text_view)
{
    return gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(text_view));
}

GtkTextBuffer* buffer_of(void* text_view)
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_view));
}

double end_of(void* text_view)
{
    GtkAdjustment* position = scroll_position(text_view);
    return gtk_adjustment_get_upper(position) - gtk_adjustment_get_page_size(position);
}

bool shows_end(void* text_view)
{
    return gtk_adjustment_get_value(scroll_position(text_view)) >= end_of(text_view) - 1.0;
}

GtkTextIter cursor_of(void* text_view)
{
    GtkTextBuffer* buffer = buffer_of(text_view);
    GtkTextIter cursor;
    gtk_text_buffer_get_iter_at_mark(buffer, &cursor, gtk_text_buffer_get_insert(buffer));
    return cursor;
}

// Where the view begins once moved the least that shows the whole of the
// character at `at`, as GTK moves it to show the cursor.
double view_showing(void* text_view, const GtkTextIter& at)
{
    if (gtk_text_iter_is_end(&at))
        return end_of(text_view);
    GdkRectangle place;
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(text_view), &at, &place);
    GdkRectangle shown;
    gtk_text_view_get_visible_rect(GTK_TEXT_VIEW(text_view), &shown);
    double value = gtk_adjustment_get_value(scroll_position(text_view));
    if (place.y < shown.y)
        value -= shown.y - place.y;
    else if (place.y + place.height > shown.y + shown.height)
        value += place.y + place.height - (shown.y + shown.height);
    return value;
}

// The start of the line at the top of the view, and `pixels`, how far into
// it the view begins.
GtkTextIter top_line(void* text_view, int* pixels = nullptr)
{
    GdkRectangle shown;
    gtk_text_view_get_visible_rect(GTK_TEXT_VIEW(text_view), &shown);
    GtkTextIter top;
    gint line_y = 0;
    gtk_text_view_get_line_at_y(GTK_TEXT_VIEW(text_view), &top, shown.y, &line_y);
    if (pixels != nullptr)
        *pixels = shown.y - line_y;
    return top;
}

void move_mark_to_top(void* text_view, const char* name, int* pixels = nullptr)
{
    const GtkTextIter top = top_line(text_view, pixels);
    GtkTextBuffer* buffer = buffer_of(text_view);
    gtk_text_buffer_move_mark(buffer, gtk_text_buffer_get_mark(buffer, name), &top);
}

GtkTextIter at_mark(void* text_view, const char* name)
{
    GtkTextBuffer* buffer = buffer_of(text_view);
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_mark(buffer, &at, gtk_text_buffer_get_mark(buffer, name));
    return at;
}

// Where the view begins with the line at `name` at its top, `pixels` into it.
double view_from_mark(void* text_view, const char* name, int pixels)
{
    GtkTextIter top = at_mark(text_view, name);
    gint y = 0;
    gint height = 0;
    gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(text_view), &top, &y, &height);
    return y + pixels;
}

// Just below GTK's layout of the text, so that it runs once the lines are
// laid out and measured, and above the toolkit's own idle work. The look at
// where the operator has put the view comes after the view was moved.
constexpr int move_priority = GTK_TEXT_VIEW_PRIORITY_VALIDATE + 1;
constexpr int look_priority = GTK_TEXT_VIEW_PRIORITY_VALIDATE + 2;

}  // namespace

struct TrafficView::Gtk {
    static void move_view(TrafficView* self, double value)
    {
        self->moving = true;
        gtk_adjustment_set_value(scroll_position(self->text_view), value);
        self->moving = false;
        move_mark_to_top(self->text_view, seen_mark);
    }

    static void settle_later(TrafficView* self)
    {
        if (self->move_pending == 0)
            self->move_pending = g_idle_add_full(move_priority, settle, self, nullptr);
    }

    // After an append, once GTK has laid it out: a view held still has its
    // top line back where it was before a cut; any other view follows the
    // end. Decided now, for the selection may have gone meanwhile (cleared,
    // or cut away).
    static gboolean settle(gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        self->move_pending = 0;
        self->settling = false;
        const bool top_kept = self->top_kept;
        self->top_kept = false;
        const KeyGoal key_goal = self->key_goal;
        self->key_goal = KeyGoal::none;
        switch (key_goal) {
        case KeyGoal::none:
            if (!self->is_held())
                move_view(self, end_of(self->text_view));
            else if (top_kept)
                move_view(self, view_from_mark(self->text_view, top_mark, self->top_pixels));
            return G_SOURCE_REMOVE;
        case KeyGoal::cursor:
            move_view(self, view_showing(self->text_view, cursor_of(self->text_view)));
            break;
        case KeyGoal::top_mark:
            move_view(self, view_from_mark(self->text_view, top_mark, self->top_pixels));
            break;
        }
        // Sent by a key to the end, the page follows it; anywhere else it
        // holds there. A selection holds it in any case.
        if (!self->is_selecting())
            self->scrolled_back = !shows_end(self->text_view);
        return G_SOURCE_REMOVE;
    }

    static void on_moved(GtkAdjustment*, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        // Moved here, or by GTK for a cut that is still being laid out.
        if (self->moving || self->settling)
            return;
        if (self->look_pending == 0)
            self->look_pending = g_idle_add_full(look_priority, look, self, nullptr);
    }

    static gboolean look(gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        self->look_pending = 0;
        // Where a key sent the view is for settle() to say.
        if (self->key_goal != KeyGoal::none)
            return G_SOURCE_REMOVE;
        const GtkTextIter top = top_line(self->text_view);
        const GtkTextIter seen = at_mark(self->text_view, seen_mark);
        const bool at_end = shows_end(self->text_view);
        const bool moved = !gtk_text_iter_equal(&top, &seen);
        if (self->is_selecting()) {
            // Scrolled to the end, the page follows it over the selection;
            // scrolled away again, the selection holds it again. Not
            // scrolled back for all that: the page follows the end once
            // the selection is cleared, as it did before it was made.
            if (moved && self->scrolling) {
                self->follows_over_selection = at_end;
                if (at_end)
                    self->scrolled_back = false;
            }
        } else if (at_end) {
            self->scrolled_back = false;
        } else if (moved) {
            self->scrolled_back = true;
        }
        move_mark_to_top(self->text_view, seen_mark);
        // GTK moved a view that follows the end (for a new size of the
        // window, say): back to the end.
        if (!at_end && !self->is_held())
            settle_later(self);
        return G_SOURCE_REMOVE;
    }

    // Any event, before its own signal: the toolkit's handler of the wheel
    // scrolls the view itself and ends the event there.
    static gboolean on_event(GtkWidget*, GdkEvent* event, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        if (event->type == GDK_SCROLL)
            self->scrolling = true;
        else if (event->type == GDK_BUTTON_PRESS)
            self->scrolling = false;
        return FALSE;
    }

    // The scroll bar's thumb dragged, its trough clicked, or the wheel
    // turned over it: the view goes to the place it gives at once.
    static gboolean on_scroll_bar(GtkRange*, GtkScrollType, gdouble value, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        self->scrolling = true;
        GtkAdjustment* position = scroll_position(self->text_view);
        gtk_adjustment_set_value(position, std::max(gtk_adjustment_get_lower(position),
                                                    std::min(value, end_of(self->text_view))));
        return TRUE;
    }

    // A selection made or changed anew holds the view again.
    static void on_mark_set(GtkTextBuffer* buffer, GtkTextIter*, GtkTextMark* mark, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        if (self->selecting_here ||
            (mark != gtk_text_buffer_get_insert(buffer) && mark != gtk_text_buffer_get_selection_bound(buffer)))
            return;
        self->follows_over_selection = false;
        self->scrolling = false;
    }

    // Before GTK moves the cursor for a key: a page up or down counts from
    // the view that shows the cursor, as GTK counts it.
    static void on_key(GtkTextView*, GtkMovementStep step, gint, gboolean, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        if (step == GTK_MOVEMENT_PAGES)
            self->key_base = view_showing(self->text_view, cursor_of(self->text_view));
    }

    // Once GTK has moved the cursor: the view goes where GTK would glide
    // it, a page from where it counted, or else to show the cursor; the
    // latter even when the cursor was already there (Ctrl-End at the end
    // of a page scrolled back), for that is what the key asks.
    static void on_key_done(GtkTextView*, GtkMovementStep step, gint count, gboolean, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        self->scrolling = false;
        if (step == GTK_MOVEMENT_PAGES) {
            GtkAdjustment* position = scroll_position(self->text_view);
            const double goal =
                std::max(gtk_adjustment_get_lower(position),
                         std::min(self->key_base + count * gtk_adjustment_get_page_increment(position),
                                  end_of(self->text_view)));
            // Kept as a line and the pixels into it, which a cut does not move.
            GdkRectangle shown;
            gtk_text_view_get_visible_rect(GTK_TEXT_VIEW(self->text_view), &shown);
            const int y = shown.y + static_cast<int>(goal - gtk_adjustment_get_value(position));
            GtkTextIter line;
            gint line_y = 0;
            gtk_text_view_get_line_at_y(GTK_TEXT_VIEW(self->text_view), &line, y, &line_y);
            GtkTextBuffer* buffer = buffer_of(self->text_view);
            gtk_text_buffer_move_mark(buffer, gtk_text_buffer_get_mark(buffer, top_mark), &line);
            self->top_pixels = y - line_y;
            self->key_goal = KeyGoal::top_mark;
        } else {
            self->key_goal = KeyGoal::cursor;
        }
        settle_later(self);
    }
};

TrafficView::TrafficView(wxTextCtrl* control) : area(control)
{
    GtkWidget* scrolled = area->GetHandle();
    if (scrolled == nullptr || !GTK_IS_SCROLLED_WINDOW(scrolled))
        return;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(scrolled));
    if (child == nullptr || !GTK_IS_TEXT_VIEW(child))
        return;
    text_view = child;
    scroll_bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled));
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer_of(text_view), &start);
    for (const char* name : {top_mark, seen_mark})
        gtk_text_buffer_create_mark(buffer_of(text_view), name, &start, TRUE);
    g_signal_connect(scroll_position(text_view), "value-changed", G_CALLBACK(Gtk::on_moved), this);
    g_signal_connect(buffer_of(text_view), "mark-set", G_CALLBACK(Gtk::on_mark_set), this);
    g_signal_connect(text_view, "event", G_CALLBACK(Gtk::on_event), this);
    g_signal_connect(text_view, "move-cursor", G_CALLBACK(Gtk::on_key), this);
    g_signal_connect_after(text_view, "move-cursor", G_CALLBACK(Gtk::on_key_done), this);
    if (scroll_bar != nullptr)
        g_signal_connect(scroll_bar, "change-value", G_CALLBACK(Gtk::on_scroll_bar), this);
}

TrafficView::~TrafficView()
{
    if (move_pending != 0)
        g_source_remove(move_pending);
    if (look_pending != 0)
        g_source_remove(look_pending);
    if (text_view == nullptr)
        return;
    const gpointer watched[] = {scroll_position(text_view), buffer_of(text_view), text_view, scroll_bar};
    for (gpointer instance : watched) {
        if (instance != nullptr)
            g_signal_handlers_disconnect_by_data(instance, this);
    }
}

bool TrafficView::is_selecting() const
{
    return gtk_text_buffer_get_selection_bounds(buffer_of(text_view), nullptr, nullptr);
}

void TrafficView::add(long cut, const wxString& added)
{
    // A frozen control shows a stand-in buffer until it is thawed.
    if (text_view == nullptr || area->IsFrozen()) {
        add_through_toolkit(cut, added);
        return;
    }
    GtkTextBuffer* buffer = buffer_of(text_view);
    const bool selecting = is_selecting();

    const int old_length = gtk_text_buffer_get_char_count(buffer);
    const int cut_old = static_cast<int>(std::min<long>(cut, old_length));
    if (cut_old > 0) {
        // The line at the top of a held view, to the pixel, as the operator
        // left it: until it is laid out again after the first cut.
        if (is_held() && !top_kept && key_goal == KeyGoal::none) {
            move_mark_to_top(text_view, top_mark, &top_pixels);
            top_kept = true;
        }
        settling = true;
        GtkTextIter start;
        GtkTextIter cut_end;
        gtk_text_buffer_get_start_iter(buffer, &start);
        gtk_text_buffer_get_iter_at_offset(buffer, &cut_end, cut_old);
        gtk_text_buffer_delete(buffer, &start, &cut_end);
    }

    GtkTextMark* cursor = gtk_text_buffer_get_insert(buffer);
    GtkTextMark* bound = gtk_text_buffer_get_selection_bound(buffer);
    const int cursor_at = offset_of(buffer, cursor);
    const int bound_at = offset_of(buffer, bound);
    const wxString put = cut > old_length ? added.Mid(static_cast<size_t>(cut - old_length)) : added;
    const wxScopedCharBuffer text = put.utf8_str();
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, text.data(), static_cast<gint>(text.length()));
    // A selection that reached the old end would take the new text in.
    if (selecting && (offset_of(buffer, cursor) != cursor_at || offset_of(buffer, bound) != bound_at)) {
        GtkTextIter cursor_iter;
        GtkTextIter bound_iter;
        gtk_text_buffer_get_iter_at_offset(buffer, &cursor_iter, cursor_at);
        gtk_text_buffer_get_iter_at_offset(buffer, &bound_iter, bound_at);
        selecting_here = true;
        gtk_text_buffer_select_range(buffer, &cursor_iter, &bound_iter);
        selecting_here = false;
    }

    if (!is_held() || top_kept)
        Gtk::settle_later(this);
}

// For a control that is no text view as expected: the page stays bounded
// and follows the end, but every append drops a selection.
void TrafficView::add_through_toolkit(long cut, const wxString& added)
{
    const long old_length = area->GetLastPosition();
    if (cut >= old_length) {
        area->ChangeValue(added.Mid(static_cast<size_t>(cut - old_length)));
    } else {
        area->AppendText(added);
        area->Remove(0, cut);
    }
    area->ShowPosition(area->GetLastPosition());
}
