// The "trend" page: the diag page's readings by caption, each with a tick
// box, and the plot of those ticked against the time since the live data
// began, over the span picked (1, 5 or 15 minutes, or everything recorded).
// Pause holds the plot still while recording goes on. Everything is reached
// from the keyboard: Tab to the list (Space ticks), the span (arrow keys)
// and Pause (Space). The page reads the store on the GUI thread, a few
// times a second while it is on the screen; it is never told anything by the
// serial thread.
#pragma once

#include <vector>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>

#include "link_clock.h"
#include "live_store.h"
#include "remcal.h"

class TrendPlot;

class TrendPage : public wxPanel {
public:
    // `store` and `clock` (the one the recorder times frames by) outlive the
    // page.
    TrendPage(wxWindow* parent, const LiveStore& store, const LinkClock& clock = steady_link_clock());
    ~TrendPage() override;

    // The span choices, in the order offered; 0 for everything recorded.
    static constexpr long long span_choices_ms[] = {60 * 1000, 5 * 60 * 1000, 15 * 60 * 1000, 0};

    // The readings listed, by place among the live readings, and those
    // ticked, in the list's order.
    const std::vector<std::size_t>& listed() const { return listed_readings; }
    std::vector<std::size_t> ticked() const;
    void tick(std::size_t reading, bool on);
    // Picks span choice `choice` (an index into span_choices_ms).
    void pick_span(int choice);
    void set_paused(bool paused);
    bool is_paused() const;

    // Draws what the store holds now, if anything changed.
    void refresh_plot();

    wxCheckListBox* reading_list() const { return list; }
    wxChoice* span_choice() const { return span; }
    wxToggleButton* pause_button() const { return pause; }
    // "Recording", "Paused; recording goes on", "Not recording: no live data"...
    wxStaticText* state_line() const { return recording; }
    const TrendPlot& plot() const { return *drawing; }

private:
    void redraw();
    // Whether live data is being recorded, and how much the store has kept.
    void show_state();

    const LiveStore& frames;
    const LinkClock& clock;
    remcal texts;  // the fault texts
    std::vector<std::size_t> listed_readings;
    wxCheckListBox* list;
    wxChoice* span;
    wxToggleButton* pause;
    wxStaticText* recording;
    TrendPlot* drawing;
    wxTimer ticker;
    long long paused_at_ms = 0;
    unsigned long long drawn_frames = ~0ULL;
    long long drawn_to_ms = 0;
};
