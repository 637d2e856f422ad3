// Keeps the "diag" page honest about how old its readings are, on the GUI
// thread. It hears every display change of the link as it is applied (a
// reading shown afresh, the live data stopped), has a LiveWatch work out
// which readings are old, and shows that on the page; a timer brings it
// back when a reading falls due or the age shown moves on.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include "link_clock.h"
#include "link_display.h"
#include "live_watch.h"

class MyNotebook;

class LiveAgeDisplay : public wxEvtHandler {
public:
    LiveAgeDisplay(MyNotebook* nbook, const LinkClock& clock = steady_link_clock());

    // A change of the link's display, just applied to the window.
    void applied(const DisplayChange& change);
    // Shows how old the readings are now, and sets the timer for when that
    // next changes.
    void refresh();
    // The window is closing: nothing more is shown.
    void stop();

private:
    MyNotebook* da_nbook;
    LiveWatch watch;
    wxTimer due;
    // The readings that have come, and those the page shows live: a new
    // value of one of these changes nothing on the page.
    std::vector<bool> seen = std::vector<bool>(live_reading_count, false);
    std::vector<bool> shown_live = std::vector<bool>(live_reading_count, false);
    bool stopped = false;
};
