/*
 * Runs xdotool as a child process for each lookup or input action; only the close request goes
 * straight through Xlib, over a connection opened for that one call. Nothing is kept between
 * calls: callers pass window ids, usually found by title. Each action ends with the same fixed
 * pause, so slower reactions need a wait of the caller's own.
 */
#include "desktop.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "child_process.h"

namespace desktop {

namespace {

// xdotool matches names as regular expressions, so a title's own punctuation must be escaped:
// "Win-1.00" becomes "Win-1\.00".
std::string regex_quoted(const std::string& text)
{
    std::string quoted;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

void settle()
{
    // Input reaches the toolkit through the X server and its event loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

}  // namespace

unsigned long find_window(const std::string& title)
{
    // Without the anchors, "Print" would also match longer titles containing it.
    const std::string found =
        run_and_read({"xdotool", "search", "--onlyvisible", "--name", "^" + regex_quoted(title) + "$"});
    // xdotool prints one id per line and strtoul stops at the line end, so the first of several
    // matches wins.
    return found.empty() ? 0 : std::strtoul(found.c_str(), nullptr, 10);
}

void press(unsigned long window, const std::string& keys)
{
    run_and_read({"xdotool", "windowfocus", "--sync", std::to_string(window)});
    std::vector<std::string> command = {"xdotool", "key", "--delay", "60"};
    // "alt+o 3" becomes two arguments, alt+o and then 3, sent by one xdotool run.
    std::istringstream each(keys);
    for (std::string key; each >> key;)
        command.push_back(key);
    run_and_read(command);
    settle();
}

void type(unsigned long window, const std::string& text)
{
    run_and_read({"xdotool", "windowfocus", "--sync", std::to_string(window)});
    run_and_read({"xdotool", "type", "--delay", "30", text});
    settle();
}

void click(int x, int y)
{
    // No --sync: it waits for the pointer to move, forever when it is
    // already there.
    run_and_read({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"});
    settle();
}

void click_in(unsigned long window, int x, int y)
{
    run_and_read({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
                  "sleep", "0.1", "click", "1"});
    settle();
}

void close_box(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw std::runtime_error("no X display");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    settle();
}

}  // namespace desktop
