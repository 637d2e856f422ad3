// A key as the X server delivers it, through GTK's own dispatch, so that
// the toolkit's key bindings and accelerators see it as they see a real one.
#pragma once

#include <gtk/gtk.h>

// One key event of `type` (a press or a release) for `keyval` with the
// modifiers `state` held, into `window`.
void deliver_key(GdkWindow* window, GdkEventType type, guint keyval, guint state);
