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

bool shows_end(void* text_view)
{
    GtkAdjustment* position = scroll_position(text_view);
    return gtk_adjustment_get_value(position) + gtk_adjustment_get_page_size(position) >=
           gtk_adjustment_get_upper(position) - 1.0;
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
        GtkAdjustment* position = scroll_position(self->text_view);
        if (!self->is_held()) {
            move_view(self, gtk_adjustment_get_upper(position) - gtk_adjustment_get_page_size(position));
        } else if (top_kept) {
            GtkTextIter top = at_mark(self->text_view, top_mark);
            gint y = 0;
            gint height = 0;
            gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(self->text_view), &top, &y, &height);
            move_view(self, y + self->top_pixels);
        }
        return G_SOURCE_REMOVE;
    }

    static void on_moved(GtkAdjustment*, gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        // Moved here, or by GTK for a cut that is still being laid out.
        if (self->moving || self->settling)
            return;
        // A selection holds the view until it is cleared, wherever the
        // operator scrolls meanwhile.
        if (self->is_selecting())
            return;
        if (self->look_pending == 0)
            self->look_pending = g_idle_add_full(look_priority, look, self, nullptr);
    }

    static gboolean look(gpointer data)
    {
        auto* self = static_cast<TrafficView*>(data);
        self->look_pending = 0;
        const GtkTextIter top = top_line(self->text_view);
        const GtkTextIter seen = at_mark(self->text_view, seen_mark);
        const bool at_end = shows_end(self->text_view);
        if (at_end)
            self->scrolled_back = false;
        else if (!gtk_text_iter_equal(&top, &seen))
            self->scrolled_back = true;
        move_mark_to_top(self->text_view, seen_mark);
        // GTK moved a view that follows the end (for a new size of the
        // window, say): back to the end.
        if (!at_end && !self->is_held())
            settle_later(self);
        return G_SOURCE_REMOVE;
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
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer_of(text_view), &start);
    for (const char* name : {top_mark, seen_mark})
        gtk_text_buffer_create_mark(buffer_of(text_view), name, &start, TRUE);
    g_signal_connect(scroll_position(text_view), "value-changed", G_CALLBACK(Gtk::on_moved), this);
}

TrafficView::~TrafficView()
{
    if (move_pending != 0)
        g_source_remove(move_pending);
    if (look_pending != 0)
        g_source_remove(look_pending);
    if (text_view != nullptr)
        g_signal_handlers_disconnect_by_data(scroll_position(text_view), this);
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
        if (is_held() && !top_kept) {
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
        gtk_text_buffer_select_range(buffer, &cursor_iter, &bound_iter);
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
