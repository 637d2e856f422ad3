/*
 * Builds a key event by hand and dispatches it synchronously, so its handlers have run when the
 * call returns.
 */
#include "gdk_key.h"

void deliver_key(GdkWindow* window, GdkEventType type, guint keyval, guint state)
{
    GdkDisplay* display = gdk_window_get_display(window);
    GdkEvent* event = gdk_event_new(type);
    // The event owns this extra reference, which gdk_event_free drops.
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // A keyval the keymap has no key for leaves the keycode at 0.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
}
