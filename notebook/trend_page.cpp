#include "trend_page.h"

#include <algorithm>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/settings.h>

#include "live_watch.h"
#include "trend_plot.h"

namespace {

const char* span_names[] = {"1 min", "5 min", "15 min", "everything"};
static_assert(std::size(span_names) == std::size(TrendPage::span_choices_ms), "a name for each span");

// How often the page looks at the store: a frame's move on the plot shows
// within this, and a page not on the screen costs nothing.
constexpr int look_ms = 500;

wxString hours_text(long long ms)
{
    const long long minutes = ms / 60000;
    return wxString::Format("%lld h %02lld min", minutes / 60, minutes % 60);
}

}  // namespace

TrendPage::TrendPage(wxWindow* parent, const LiveStore& store, const LinkClock& link_clock)
    : wxPanel(parent, wxID_ANY), frames(store), clock(link_clock), ticker(this)
{
    // The desktop's own font and size, not the fixed pages' 10 points: the
    // page grows with a large desktop font.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxArrayString captions;
    for (std::size_t i = 0; i < live_reading_count; ++i) {
        const LiveReadingInfo& reading = live_reading(i);
        if (!reading.is_number())
            continue;
        listed_readings.push_back(i);
        const wxString unit = reading_unit(reading);
        captions.Add(reading_name(reading) + (unit.empty() ? wxString() : " (" + unit + ")"));
    }
    auto* readings_box = new wxStaticBoxSizer(wxVERTICAL, this, "Readings");
    list = new wxCheckListBox(readings_box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, captions);
    list->SetName("Readings");
    readings_box->Add(list, 1, wxEXPAND | wxALL, 3);

    auto* span_label = new wxStaticText(this, wxID_ANY, "Span:");
    span = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                        wxArrayString(std::size(span_names), span_names));
    span->SetName("Span");
    span->SetSelection(0);
    pause = new wxToggleButton(this, wxID_ANY, "Pause");
    pause->SetName("Pause");
    recording = new wxStaticText(this, wxID_ANY, wxEmptyString);
    drawing = new TrendPlot(this, frames, texts);

    auto* controls = new wxBoxSizer(wxHORIZONTAL);
    controls->Add(span_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    controls->Add(span, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    controls->Add(pause, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    controls->Add(recording, 1, wxALIGN_CENTER_VERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(controls, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(drawing, 1, wxEXPAND);
    auto* page = new wxBoxSizer(wxHORIZONTAL);
    page->Add(readings_box, 0, wxEXPAND | wxALL, 5);
    page->Add(right, 1, wxEXPAND | wxALL, 5);
    SetSizer(page);

    list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) { redraw(); });
    span->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { redraw(); });
    pause->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { set_paused(pause->GetValue()); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refresh_plot(); });
    ticker.Start(look_ms);
}

TrendPage::~TrendPage()
{
    ticker.Stop();
}

std::vector<std::size_t> TrendPage::ticked() const
{
    std::vector<std::size_t> on;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (list->IsChecked(i))
            on.push_back(listed_readings[i]);
    }
    return on;
}

void TrendPage::tick(std::size_t reading, bool on)
{
    const auto at = std::find(listed_readings.begin(), listed_readings.end(), reading);
    if (at == listed_readings.end())
        return;
    list->Check(static_cast<unsigned>(at - listed_readings.begin()), on);
    redraw();
}

void TrendPage::pick_span(int choice)
{
    if (choice < 0 || choice >= static_cast<int>(std::size(span_choices_ms)))
        return;
    span->SetSelection(choice);
    redraw();
}

bool TrendPage::is_paused() const
{
    return pause->GetValue();
}

void TrendPage::set_paused(bool paused)
{
    pause->SetValue(paused);
    paused_at_ms = clock.now_ms();
    pause->SetLabel(paused ? "Resume" : "Pause");
    redraw();
}

void TrendPage::refresh_plot()
{
    if (!IsShownOnScreen())
        return;
    show_state();
    // Live, the plot moves with the time even without a new frame (a
    // silence shows as it grows); paused, only a change of ticks or span
    // moves it.
    const unsigned long long now_frames = frames.frames_added();
    const long long to = is_paused() ? paused_at_ms : clock.now_ms();
    const long long moved = to - drawn_to_ms;
    const int width = std::max(1, drawing->GetClientSize().x);
    const long long shown_ms = std::max(1LL, drawing->picture().to_ms - drawing->picture().from_ms);
    // A move of less than a pixel is not drawn; new frames are, within a
    // second, even where a pixel holds a minute of them (a long span).
    const bool pixel_moved = moved * width >= shown_ms;
    if (!pixel_moved && (now_frames == drawn_frames || moved < 1000))
        return;
    redraw();
}

void TrendPage::redraw()
{
    const long long to = is_paused() ? paused_at_ms : clock.now_ms();
    long long began = to;
    const bool any = frames.began(&began);
    const long long span_ms = span_choices_ms[std::max(0, span->GetSelection())];
    long long from = to - (span_ms == 0 ? 60 * 1000 : span_ms);
    if (span_ms == 0 && any) {
        // Everything kept: from the oldest frame the store still holds.
        std::vector<LiveFrame> oldest;
        frames.copy(frames.first_kept(), 1, oldest);
        from = oldest.empty() ? began : oldest.front().steady_ms;
    }
    drawn_frames = frames.frames_added();
    drawn_to_ms = to;
    drawing->show(ticked(), from, to);
    show_state();
}

void TrendPage::show_state()
{
    const unsigned long long added = frames.frames_added();
    std::vector<LiveFrame> ends;  // the oldest frame kept and the newest
    if (added > 0) {
        frames.copy(frames.first_kept(), 1, ends);
        frames.copy(added - 1, 1, ends);
    }
    // Live data stopped (the port closed, Reboot, a silent line) once the
    // plot would hatch the time since the last frame.
    const bool live = !ends.empty() && clock.now_ms() - ends.back().steady_ms <= LiveWatch::least_wait_ms;
    const bool paused = is_paused();
    wxString words;
    if (ends.empty())
        words = paused ? "Paused; nothing recorded yet" : "Nothing recorded yet";
    else if (live)
        words = paused ? "Paused; recording goes on" : "Recording";
    else
        words = paused ? "Paused; not recording: no live data" : "Not recording: no live data";
    // On a line of its own: beside the span and Pause, one line of both
    // would be cut at the window's edge.
    if (added > frames.capacity() && ends.size() == 2)
        words += "\nThe oldest dropped, the last " + hours_text(ends.back().steady_ms - ends.front().steady_ms) + " kept";
    // Words that change seldom: a label that changes is laid out again, with
    // the page around it.
    if (recording->GetLabelText() != words) {
        const bool lines_change = recording->GetLabelText().Freq('\n') != words.Freq('\n');
        recording->SetLabelText(words);
        if (lines_change)
            Layout();  // the row of the controls grows or shrinks with it
    }
}
