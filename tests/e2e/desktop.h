// The technician's hands on the X display the program runs on: finding its
// windows by title, pressing keys, typing, clicking, and the close box.
// Keys and clicks go through the X server's test extension (xdotool), as
// real input does; the close box sends what a window manager sends.
#pragma once

#include <string>

namespace desktop {

// The id of the visible window whose title is exactly `title`; 0 if none.
unsigned long find_window(const std::string& title);

// Gives the window the keyboard and presses each key in turn, the keys
// separated by blanks (xdotool key names: "Return", "alt+r e", "Down", ...).
void press(unsigned long window, const std::string& keys);
// Types `text` into the window's focused control.
void type(unsigned long window, const std::string& text);
// Clicks at a point of the screen.
void click(int x, int y);
// Clicks at a point inside the window.
void click_in(unsigned long window, int x, int y);

// The window's close box, as a window manager reports it: WM_DELETE_WINDOW.
void close_box(unsigned long window);

}  // namespace desktop
