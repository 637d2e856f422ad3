// The "trend" page, fed by the real serial thread from a scripted unit: the
// readings ticked are plotted, each fault shaded on its reading's band with
// its text under the pointer, the span picked is the time shown, Pause holds
// the plot while recording goes on, and the keys work without a mouse.
#include <fstream>
#include <gtk/gtk.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include "fake_clock.h"
#include "gdk_key.h"
#include "ids.h"
#include "live_lines.h"
#include "live_store.h"
#include "my_frame.h"
#include "note_book.h"
#include "scratch_folder.h"
#include "timed_name.h"
#include "trend_page.h"
#include "trend_plot.h"
#include "window_fixture.h"

namespace {

std::size_t place(Show target)
{
    return static_cast<std::size_t>(live_reading_index(target));
}

class TrendPageTest : public WindowTest {
protected:
    // Diag, then `count` rounds of the five live lines, 40 ms apart; those
    // from `faulty_from` to before `faulty_to` with IAS fault 10.
    void stream(int count, int faulty_from = -1, int faulty_to = -1)
    {
        for (int round = 0; round < count; ++round) {
            live_lines::Master master;
            if (round >= faulty_from && round < faulty_to)
                master.ias = "10-  ";
            for (const std::string& line : {master.line(), live_lines::Master2().line(), live_lines::Master3().line(),
                                            live_lines::analog_line(), live_lines::digital_line()})
                unit.send(line);
            pump_for(40);
        }
    }
    void watch_live_data()
    {
        connect();
        give(ID_DIAG);
        ASSERT_TRUE(pump_until_commands(3));
    }
    const LiveStore& store() const { return win->live_readings(); }
    TrendPage& page() const { return *nbook().trend_page(); }
    const TrendPicture& picture() const { return page().plot().picture(); }
    bool recorded(unsigned long long frames) { return pump_until([&] { return store().frames_added() >= frames; }); }

    void press(guint keyval)
    {
        GdkWindow* window = gtk_widget_get_window(win->GetHandle());
        deliver_key(window, GDK_KEY_PRESS, keyval, 0);
        deliver_key(window, GDK_KEY_RELEASE, keyval, 0);
        pump_for(50);
    }
};

TEST_F(TrendPageTest, IsTheFifthPageAfterTheFourThatKeepTheirPlaces)
{
    open_window();
    ASSERT_EQ(nbook().GetPageCount(), 5u);
    const char* const names[] = {"setup", "list", "diag", "spy", "trend"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(nbook().GetPageText(i), names[i]);
    give(ID_TREND);
    EXPECT_EQ(nbook().GetSelection(), 4);
    // Every reading of the diag page that is a number, by its caption.
    wxCheckListBox* list = page().reading_list();
    ASSERT_EQ(list->GetCount(), live_reading_count - 2);
    EXPECT_EQ(list->GetString(0), "PALT (Feet)");
    EXPECT_EQ(list->GetString(static_cast<unsigned>(place(Show::set_MACH))), "MACH");
    EXPECT_EQ(list->GetString(list->GetCount() - 1), "Airspeed (Hz)");
}

TEST_F(TrendPageTest, PlotsTheTickedReadingsWithEachFaultShadedAndNamedOnItsOwnBand)
{
    watch_live_data();
    stream(8, 3, 5);
    ASSERT_TRUE(recorded(8));
    give(ID_TREND);
    page().tick(place(Show::set_PALT), true);
    page().tick(place(Show::set_IAS), true);
    EXPECT_EQ(page().ticked(), (std::vector<std::size_t>{place(Show::set_PALT), place(Show::set_IAS)}));
    const TrendPicture& shown = picture();
    ASSERT_EQ(shown.lines.size(), 2u);
    const TrendLine& palt = shown.lines[0];
    const TrendLine& ias = shown.lines[1];
    EXPECT_TRUE(palt.faults.empty());
    ASSERT_EQ(palt.pieces.size(), 1u);
    EXPECT_EQ(palt.low, 12500.0f);
    // IAS: valid, two rounds faulty, valid again: two pieces with the fault
    // between them.
    ASSERT_EQ(ias.faults.size(), 1u);
    EXPECT_EQ(ias.faults[0].fault, 10);
    EXPECT_EQ(ias.pieces.size(), 2u);
    EXPECT_FLOAT_EQ(ias.high, 123.4f);

    // The pointer resting on the fault's period shows its text, on its band
    // only.
    const TrendPlot& plot = page().plot();
    const long long middle = (ias.faults[0].from_ms + ias.faults[0].to_ms) / 2;
    int x = plot.band(1).x;
    while (x < plot.band(1).GetRight() && plot.time_at(x) < middle)
        ++x;
    const wxRect ias_band = plot.band(1);
    EXPECT_EQ(plot.tip_at(wxPoint(x, ias_band.y + ias_band.height / 2)), "IAS: IAS < 100 knots");
    EXPECT_EQ(plot.tip_at(wxPoint(x, plot.band(0).y + plot.band(0).height / 2)), "");
    EXPECT_EQ(plot.tip_at(wxPoint(plot.band(1).x + 2, ias_band.y + ias_band.height / 2)), "");

    page().tick(place(Show::set_PALT), false);
    ASSERT_EQ(picture().lines.size(), 1u);
    EXPECT_EQ(picture().lines[0].reading, place(Show::set_IAS));
}

TEST_F(TrendPageTest, TheSpanIsTheTimeShownAndPauseHoldsItWhileRecordingGoesOn)
{
    watch_live_data();
    stream(3);
    ASSERT_TRUE(recorded(2));
    give(ID_TREND);
    page().tick(place(Show::set_BARO), true);
    const long long spans[] = {60'000, 300'000, 900'000};
    for (int choice = 0; choice < 3; ++choice) {
        page().pick_span(choice);
        EXPECT_EQ(picture().to_ms - picture().from_ms, spans[choice]);
    }
    // Everything: from the first frame kept.
    page().pick_span(3);
    std::vector<LiveFrame> first;
    store().copy(0, 1, first);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(picture().from_ms, first[0].steady_ms);

    page().pick_span(0);
    page().set_paused(true);
    const long long held = picture().to_ms;
    const unsigned long long before = store().frames_added();
    stream(3);
    ASSERT_TRUE(recorded(before + 2));
    pump_for(600);  // the page looks at the store meanwhile
    page().refresh_plot();
    EXPECT_EQ(picture().to_ms, held);
    page().set_paused(false);
    EXPECT_GT(picture().to_ms, held);
}

TEST_F(TrendPageTest, TheKeysTickAReadingPickTheSpanAndPause)
{
    connect();
    give(ID_TREND);
    wxCheckListBox* list = page().reading_list();
    list->SetFocus();
    pump_for(50);
    // Space ticks the row the cursor is on, the arrows move it.
    press(GDK_KEY_space);
    press(GDK_KEY_Down);
    press(GDK_KEY_space);
    EXPECT_EQ(page().ticked(), (std::vector<std::size_t>{place(Show::set_PALT), place(Show::set_IAS)}));
    EXPECT_EQ(picture().lines.size(), 2u);
    press(GDK_KEY_space);
    EXPECT_EQ(page().ticked(), (std::vector<std::size_t>{place(Show::set_PALT)}));
    page().span_choice()->SetFocus();
    pump_for(50);
    press(GDK_KEY_Down);
    // A closed choice takes the arrow keys on GTK only when opened; Tab and
    // Space open it, as the operator does.
    if (page().span_choice()->GetSelection() == 0) {
        press(GDK_KEY_space);
        press(GDK_KEY_Down);
        press(GDK_KEY_Return);
    }
    EXPECT_EQ(page().span_choice()->GetSelection(), 1);
    EXPECT_EQ(picture().to_ms - picture().from_ms, 300'000);
    page().pause_button()->SetFocus();
    pump_for(50);
    press(GDK_KEY_space);
    EXPECT_TRUE(page().is_paused());
    EXPECT_EQ(page().pause_button()->GetLabel(), "Resume");
}

// The page says whether live data is recorded: not after Port > Close, and
// paused or not.
TEST_F(TrendPageTest, SaysRecordingOnlyWhileLiveDataComes)
{
    watch_live_data();
    give(ID_TREND);
    stream(3);
    ASSERT_TRUE(recorded(2));
    // Just after a frame.
    ASSERT_TRUE(recorded(3));
    page().refresh_plot();
    EXPECT_EQ(page().state_line()->GetLabelText(), "Recording");
    page().set_paused(true);
    EXPECT_EQ(page().state_line()->GetLabelText(), "Paused; recording goes on");
    give(ID_PORT_CLOSE);
    EXPECT_TRUE(pump_until([&] { return page().state_line()->GetLabelText() == "Paused; not recording: no live data"; }))
        << page().state_line()->GetLabelText();
    page().set_paused(false);
    EXPECT_EQ(page().state_line()->GetLabelText(), "Not recording: no live data");
}

// Once the store is full, the page says how long a time the frames kept
// cover, at whatever rate they came.
TEST_F(TrendPageTest, AFullStoreSaysTheTimeItsFramesCover)
{
    FakeClock clock;
    LiveStore small(10);
    for (int minute = 0; minute < 25; ++minute) {
        LiveFrame frame;
        frame.steady_ms = minute * 60'000LL;
        frame.lines = 1u << static_cast<unsigned>(LiveLine::master);
        small.append(frame);
    }
    clock.advance(24 * 60'000LL);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "trend");
    auto* alone = new TrendPage(frame, small, clock);
    alone->pick_span(0);
    EXPECT_EQ(alone->state_line()->GetLabelText(), "Recording\nThe oldest dropped, the last 0 h 09 min kept");
    frame->Destroy();
}

TEST_F(TrendPageTest, AClosedPortLeavesAGapAndSaveReadingsWritesEveryFrame)
{
    watch_live_data();
    stream(3);
    give(ID_PORT_CLOSE);
    unit.with([](ScriptedUnit& u) { u.line().point_com('1'); });
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return link().is_port_open(); }));
    give(ID_DIAG);
    stream(3);
    ASSERT_TRUE(recorded(5));
    give(ID_TREND);
    page().tick(place(Show::set_PALT), true);
    ASSERT_EQ(picture().lines.size(), 1u);
    EXPECT_EQ(picture().lines[0].pieces.size(), 2u);
    ASSERT_FALSE(picture().gaps.empty());

    ScratchFolder folder;
    const std::string path = folder.file("readings.csv");
    ASSERT_TRUE(win->save_readings(path));
    std::size_t rows = 0;
    std::ifstream in(path);
    for (std::string row; std::getline(in, row);)
        ++rows;
    EXPECT_EQ(rows, 1 + store().frames_added());
}

TEST_F(TrendPageTest, SaveReadingsOffersATimedCsvNameAndTellsWhatIsWrong)
{
    connect();
    // Before any live data: nothing to save, and the box says how to get it.
    dialogs.expect(DialogScript::ok());
    give(ID_SAVE_READINGS);
    ASSERT_TRUE(dialogs.all_answered());
    EXPECT_EQ(dialogs.seen().back().kind, "message");
    EXPECT_EQ(dialogs.seen().back().title, "Save Readings");
    EXPECT_NE(dialogs.seen().back().message.find("Diag (Alt-D)"), wxString::npos);

    give(ID_DIAG);
    ASSERT_TRUE(pump_until_commands(3));
    stream(3);
    ASSERT_TRUE(recorded(2));
    dialogs.expect(DialogScript::cancel());
    give(ID_SAVE_READINGS);
    ASSERT_TRUE(dialogs.all_answered());
    const SeenDialog& asked = dialogs.seen().back();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.title, "Save Readings");
    // "quorvex-readings-YYYYMMDD-HHMMSS.csv"
    const std::string name = asked.message.ToStdString();
    EXPECT_TRUE(has_shape(name, "quorvex-readings-########-######.csv")) << name;
    EXPECT_EQ(asked.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);

    ScratchFolder folder;
    const std::string unwritable = folder.file("missing/readings.csv");
    dialogs.expect(DialogScript::ok());
    EXPECT_FALSE(win->save_readings(unwritable));
    ASSERT_TRUE(dialogs.all_answered());
    EXPECT_EQ(dialogs.seen().back().title, "Save Readings");
    EXPECT_NE(dialogs.seen().back().message.find(unwritable), wxString::npos) << dialogs.seen().back().message;
}

}  // namespace
