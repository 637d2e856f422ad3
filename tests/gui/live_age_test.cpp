// The "diag" page never passes frozen readings off as live: once the port
// closes or the unit is told to reboot, the readings shown are greyed at
// once and the page says they are old, until live lines come again.
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "fake_clock.h"
#include "ids.h"
#include "live_age_display.h"
#include "live_lines.h"
#include "note_book.h"
#include "notebook_on_screen.h"
#include "notebook_changes.h"
#include "remcal.h"
#include "serial.h"
#include "window_fixture.h"

namespace {

// Every static text of `window` and its children, in the order built.
void collect_texts(wxWindow* window, std::vector<wxStaticText*>& out)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            out.push_back(text);
        collect_texts(child, out);
    }
}

class LiveAgeWindowTest : public WindowTest {
protected:
    std::vector<wxStaticText*> diag_texts() const
    {
        std::vector<wxStaticText*> found;
        collect_texts(nbook().GetPage(2), found);
        return found;
    }
    wxStaticText* diag_row(const wxString& caption) const
    {
        for (wxStaticText* text : diag_texts())
            if (text->GetLabelText().StartsWith(caption))
                return text;
        return nullptr;
    }
    // The words on the page that tell how old the readings are: the text
    // that is no reading's row.
    wxString sign() const
    {
        for (wxStaticText* text : diag_texts())
            if (text->GetLabelText().Contains("READINGS") || text->GetLabelText().Contains("readings"))
                return text->GetLabelText();
        return wxString();
    }
    static bool greyed(const wxWindow* row)
    {
        return row->GetForegroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    }

    // Diag, and the unit's live lines on the page.
    void watch_live_readings()
    {
        connect();
        give(ID_DIAG);
        ASSERT_TRUE(pump_until_commands(3));
        unit.send(live_lines::Master().line());
        unit.send(live_lines::analog_line());
        ASSERT_TRUE(pump_until([&] {
            const wxStaticText* row = diag_row("(OAT) S1:");
            return row != nullptr && row->GetLabelText() == "(OAT) S1:   1234 mv";
        }));
        EXPECT_EQ(diag_row(" PALT:")->GetLabelText(), " PALT:  12500 Feet");
        EXPECT_FALSE(greyed(diag_row(" PALT:")));
        EXPECT_EQ(sign(), "Live readings");
    }

    // Every reading that has come is greyed, the others keep their dashes
    // as they were.
    void expect_all_old(const wxString& why)
    {
        for (const char* caption : {" PALT:", "  IAS:", "ADTmp:", " Duty:", "(OAT) S1:", "(GND) S8:"})
            EXPECT_TRUE(greyed(diag_row(caption))) << caption;
        EXPECT_FALSE(greyed(diag_row(" DALT:")));  // never came: its placeholder
        EXPECT_EQ(diag_row(" PALT:")->GetLabelText(), " PALT:  12500 Feet");  // the text itself stays
        EXPECT_TRUE(sign().StartsWith("OLD READINGS: no live data for ")) << sign();
        EXPECT_TRUE(sign().EndsWith(" (" + why + ")")) << sign();
    }
};

TEST_F(LiveAgeWindowTest, ReadingsGoOldAtOnceWhenThePortCloses)
{
    watch_live_readings();
    give(ID_PORT_CLOSE);
    pump_for(100);
    expect_all_old("port closed");

    // Live lines again (the port opened anew): live again.
    unit.with([](ScriptedUnit& u) { u.line().point_com('1'); });
    give(ID_PORT_OPEN);
    ASSERT_TRUE(pump_until([&] { return link().is_port_open(); }));
    live_lines::Master master;
    master.palt = " 12600";
    unit.send(master.line());
    ASSERT_TRUE(pump_until([&] { return diag_row(" PALT:")->GetLabelText() == " PALT:  12600 Feet"; }));
    EXPECT_FALSE(greyed(diag_row(" PALT:")));
    EXPECT_TRUE(greyed(diag_row("(OAT) S1:")));  // no analog line since
    EXPECT_TRUE(sign().StartsWith("GREYED READINGS ARE OLD: no update for ")) << sign();
}

TEST_F(LiveAgeWindowTest, ReadingsGoOldAtOnceWhenTheUnitIsToldToReboot)
{
    watch_live_readings();
    give(ID_REBOOT);
    ASSERT_TRUE(pump_until_commands(2));
    expect_all_old("Reboot sent");
}

// The page on its own, on a clock moved by hand: readings that stop coming
// are greyed after a few of their periods, with the age on the sign.
class LiveAgePageTest : public NotebookOnScreen {
protected:
    void SetUp() override
    {
        NotebookOnScreen::SetUp();
        age = std::make_unique<LiveAgeDisplay>(nb, clock);
    }
    void TearDown() override
    {
        age.reset();
        NotebookOnScreen::TearDown();
    }
    // As the window applies a change of the link.
    void apply(const DisplayChange& change)
    {
        apply_to_notebook(*nb, change);
        age->applied(change);
    }
    void show(Show target, const char* text) { apply(DisplayChange{target, text, 0}); }
    bool greyed(Show target) const
    {
        return nb->live_row(target)->GetForegroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    }
    wxString sign() const { return nb->live_sign()->GetLabelText(); }

    FakeClock clock;
    std::unique_ptr<LiveAgeDisplay> age;
};

TEST_F(LiveAgePageTest, ReadingsThatStopComingAreGreyedAfterAFewPeriods)
{
    ASSERT_TRUE(MyNotebook::every_live_row_in_place());
    EXPECT_EQ(sign(), "");  // nothing has come: the dashes say so
    for (int i = 0; i < 4; ++i) {
        clock.advance(500);
        show(Show::set_PALT, "12500 Feet");
        show(Show::set_BALT, "12390 Feet");
        show(Show::set_BnP, " -110 Feet");
        show(Show::set_OATv, "  1234");
    }
    EXPECT_EQ(sign(), "Live readings");
    clock.advance(LiveWatch::least_wait_ms - 1);
    age->refresh();  // as its timer does
    EXPECT_FALSE(greyed(Show::set_PALT));
    EXPECT_EQ(sign(), "Live readings");

    clock.advance(1);
    age->refresh();
    for (Show target : {Show::set_PALT, Show::set_BALT, Show::set_BnP, Show::set_OATv})
        EXPECT_TRUE(greyed(target)) << describe(DisplayChange{target, "", 0});
    EXPECT_FALSE(greyed(Show::set_DALT));  // never came
    EXPECT_EQ(nb->live_row(Show::set_PALT)->GetLabelText(), " PALT:  12500 Feet");
    EXPECT_EQ(sign(), "OLD READINGS: no live data for 2 s");
    clock.advance(61000);
    age->refresh();
    EXPECT_EQ(sign(), "OLD READINGS: no live data for 1 min 3 s");

    // The baro line comes again, the pressure altitude does not: B-P, made
    // from both, stays old with it.
    show(Show::set_BALT, "12400 Feet");
    show(Show::set_BnP, " -100 Feet");
    EXPECT_FALSE(greyed(Show::set_BALT));
    EXPECT_TRUE(greyed(Show::set_BnP));
    EXPECT_TRUE(greyed(Show::set_PALT));
    EXPECT_EQ(sign(), "GREYED READINGS ARE OLD: no update for 1 min 3 s");

    show(Show::set_PALT, "12510 Feet");
    show(Show::set_OATv, "  1235");
    show(Show::set_BnP, " -110 Feet");
    for (Show target : {Show::set_PALT, Show::set_BALT, Show::set_BnP, Show::set_OATv})
        EXPECT_FALSE(greyed(target)) << describe(DisplayChange{target, "", 0});
    EXPECT_EQ(sign(), "Live readings");
}

}  // namespace
