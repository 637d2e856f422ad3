// The notebook on its own, in a shown frame: its pages as built, the form's
// value exchange, the readings' captions, the version text and the bounded
// raw-traffic page.
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "live_readings.h"
#include "note_book.h"
#include "notebook_on_screen.h"
#include "notebook_changes.h"
#include "remcal.h"

namespace {

class NotebookTest : public NotebookOnScreen {
protected:

    // The static texts of a page, in the order they were built.
    std::vector<wxStaticText*> texts(std::size_t page) const
    {
        std::vector<wxStaticText*> found;
        for (wxWindow* child : nb->GetPage(page)->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                found.push_back(text);
        return found;
    }

    wxStaticText* setup_label(const wxString& text) const
    {
        for (wxStaticText* label : texts(0))
            if (label->GetLabelText() == text)
                return label;
        return nullptr;
    }

};

// The "setup" page's controls are built in the order of the form's rows,
// common box first, each unique row's label just before its control: that
// order is the page's keyboard traversal (Tab) order.
TEST_F(NotebookTest, SetupControlsAreBuiltInTheOrderOfTheFormsRows)
{
    struct Row {
        SetupField field;
        const char* unique_label;  // null in the common box
    } const rows[] = {
        {SetupField::lorIn, nullptr}, {SetupField::lorOut, nullptr}, {SetupField::lorBaud, nullptr},
        {SetupField::SSEC, nullptr}, {SetupField::engines, nullptr}, {SetupField::OAT, nullptr},
        {SetupField::OAT_A, nullptr}, {SetupField::OAT_B, nullptr}, {SetupField::OAT_C, nullptr},
        {SetupField::SSM, nullptr}, {SetupField::fuelUnit, nullptr}, {SetupField::fuelSys, nullptr},
        {SetupField::fuelDelay, nullptr},
        {SetupField::altim, "Altimeter Type"}, {SetupField::ABC, "K-Factor Table"},
        {SetupField::baro, "Baro Units"}, {SetupField::fuelFull, "Full Fuel"},
        {SetupField::fuelLow, "Low Fuel Warn Level"}, {SetupField::endur, "Endurance Warning @"},
        {SetupField::LKFac, "Left K-Factor (PPG)"}, {SetupField::RKFac, "Right K-Factor (PPG)"},
        {SetupField::LOff, "Left Offset (Hz)"}, {SetupField::ROff, "Right Offset (Hz)"},
    };
    const wxWindowList& children = nb->GetPage(0)->GetChildren();
    const std::vector<wxWindow*> built(children.begin(), children.end());
    std::ptrdiff_t last = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(field_info(row.field).name);
        const auto control = std::find(built.begin(), built.end(), nb->field_control(row.field));
        ASSERT_NE(control, built.end());
        const std::ptrdiff_t at = control - built.begin();
        EXPECT_GT(at, last) << "built after the row above it";
        last = at;
        if (row.unique_label != nullptr) {
            ASSERT_GT(at, 0);
            auto* label = dynamic_cast<wxStaticText*>(*(control - 1));
            ASSERT_NE(label, nullptr) << "its label is built just before it";
            EXPECT_EQ(label->GetLabelText(), row.unique_label);
        }
    }
}

TEST_F(NotebookTest, PagesStartEmptyWithTheirPlaceholders)
{
    ASSERT_EQ(nb->GetPageCount(), 4u);
    const char* const captions[] = {"setup", "list", "diag", "spy"};
    for (std::size_t page = 0; page < 4; ++page)
        EXPECT_EQ(nb->GetPageText(page), captions[page]);
    EXPECT_EQ(nb->GetSelection(), 0);

    // Every choice holds its table and shows nothing; every field is empty.
    EXPECT_EQ(nb->SSEC_choice->GetCount(), cal.SSECTypes->GetCount());
    EXPECT_EQ(nb->OAT_B_choice->GetStrings(), *cal.OATCal);
    for (int value : {nb->get_lorIn(), nb->get_lorOut(), nb->get_lorBaud(), nb->get_SSEC(), nb->get_engines(),
                      nb->get_fuelUnit(), nb->get_fuelSys(), nb->get_altim(), nb->get_OAT(), nb->get_ABC(),
                      nb->get_fuelDelay(), nb->get_SSM(), nb->get_OAT_A(), nb->get_OAT_B(), nb->get_OAT_C(),
                      nb->get_endur(), nb->get_baro()})
        EXPECT_EQ(value, -1);
    EXPECT_EQ(nb->get_LKFac(), 0);
    EXPECT_EQ(nb->get_fuelFull(), 0.0);
    EXPECT_EQ(nb->unique_box()->GetLabel(), "VENTRIX Unique Config");
    ASSERT_NE(setup_label("  Tavmor code A"), nullptr);

    const char* const list[] = {"?ONLINE",  "?MASTER", "?MASTER2", "?MASTER3", "?ANALOG",  "?DIGITAL",
                                "?SETUP=",  "?SETUP2=", "?SETUPD=", "?EESET=",  "?EESET2=", "?EESETD=",
                                "?WRITTEN", "?NoErr",  "?VER",     "?FRQ"};
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(nb->list_row(row)->GetLabelText(), list[row]);
    // The online row stands first in the column, above the others.
    EXPECT_LT(nb->list_row(0)->GetPosition().y, nb->list_row(1)->GetPosition().y);

    const std::vector<wxStaticText*> diag = texts(2);
    ASSERT_EQ(diag.size(), 32u);
    EXPECT_EQ(diag[11]->GetLabelText(), " M.Hdg  ----- o");
    EXPECT_EQ(diag[31]->GetLabelText(), "P&I Gain: --- ---");  // an '&' is a character
    EXPECT_EQ(nb->version_box()->GetValue(), "No Version Data Received Yet");
    EXPECT_EQ(nb->spy_text(), "\n");

    // The form reads in its face; the other pages line up in a fixed one.
    EXPECT_NE(nb->GetPage(1)->GetFont().GetFaceName(), nb->GetFont().GetFaceName());
    EXPECT_EQ(nb->GetPage(1)->GetFont().GetPointSize(), 10);
    EXPECT_EQ(nb->GetFont().GetPointSize(), 10);
}

TEST_F(NotebookTest, ChoiceSetOutsideItsListShowsNothing)
{
    const unsigned entries = nb->SSEC_choice->GetCount();
    struct Case {
        int set, read;
    } const cases[] = {{8, 8}, {0, 0}, {-1, -1}, {static_cast<int>(entries), -1}, {INT_MAX, -1}};
    for (const Case& c : cases) {
        nb->set_SSEC(5);
        nb->set_SSEC(c.set);
        EXPECT_EQ(nb->get_SSEC(), c.read) << c.set;
    }
    EXPECT_EQ(nb->SSEC_choice->GetCount(), entries);
    ASSERT_EQ(cal.lorOutTypes->GetCount(), 9u);
    nb->set_lorOut(8);
    EXPECT_EQ(nb->get_lorOut(), 8);
    nb->set_lorOut(9);
    EXPECT_EQ(nb->get_lorOut(), -1);
}

TEST_F(NotebookTest, TextFieldsReadAsTheCLibraryReadsNumbers)
{
    struct IntCase {
        const char* text;
        int value;
    } const ints[] = {{"29500", 29500},  {" 29500", 29500}, {"29500 PPG", 29500}, {"29,500", 29},
                      {"", 0},           {"abc", 0},        {"-3", -3},           {"+7", 7},
                      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"\t12", 12}, {"- 3", 0}};
    for (const IntCase& c : ints) {
        nb->set_LKFac(c.text);
        EXPECT_EQ(nb->get_LKFac(), c.value) << '"' << c.text << '"';
        nb->set_ROff(c.text);
        EXPECT_EQ(nb->get_ROff(), c.value) << '"' << c.text << '"';
    }
    struct DecimalCase {
        const char* text;
        double value;
    } const decimals[] = {{"12.5", 12.5}, {"12,5", 12.0}, {"", 0.0},     {"1e2", 100.0}, {" -.5x", -0.5},
                          {"1e", 1.0},    {".", 0.0},     {"inf", 0.0},  {"nan", 0.0},   {"0x10", 0.0},
                          {"2.3", 2.3},   {"7.25E-1", 0.725}};
    for (const DecimalCase& c : decimals) {
        nb->set_fuelFull(c.text);
        EXPECT_DOUBLE_EQ(nb->get_fuelFull(), c.value) << '"' << c.text << '"';
    }
}

// The order the command line's watch screen shows the readings in is the
// page's own.
TEST_F(NotebookTest, TheDiagPagesRowsAreInTheOrderTheReadingsTableGivesForIt)
{
    const std::vector<std::size_t>& order = diag_page_order();
    ASSERT_EQ(order.size(), live_reading_count);
    const std::vector<wxStaticText*> rows = texts(2);
    ASSERT_GE(rows.size(), order.size());
    // The captions as the rows begin, whatever their spacing and colon.
    const auto bare = [](wxString text) {
        text.Replace(" ", "");
        text.Replace(":", "");
        return text;
    };
    for (std::size_t row = 0; row < order.size(); ++row) {
        const wxString caption = bare(live_reading(order[row]).caption);
        EXPECT_TRUE(bare(rows[row]->GetLabelText()).StartsWith(caption)) << row << ": " << rows[row]->GetLabelText();
    }
}

TEST_F(NotebookTest, ReadingsShowTheirCaptionTheTextAndTheirUnit)
{
    struct Case {
        std::function<void(MyNotebook&, wxString)> set;
        std::size_t row;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {&MyNotebook::set_PALT, 0, "  123 Feet", " PALT:    123 Feet"},
        {&MyNotebook::set_PALT, 0, "PALT fault", " PALT:  PALT fault"},
        {&MyNotebook::set_VSP, 5, "-500 Ft/min", "  VSP: -500 Ft/min"},
        {&MyNotebook::set_HDG, 11, "123.4 o", "M.Hdg:  123.4 o"},
        {&MyNotebook::set_duty, 13, "50 %", " Duty:    50 %"},
        {&MyNotebook::set_RKF, 17, "76500 ppg", "R. KF: 76500 ppg"},
        {&MyNotebook::set_OATv, 18, "  1234", "(OAT) S1:   1234 mv"},
        {&MyNotebook::set_IASf, 29, " 4200", "Airspeed:  4200 Hz"},
        {&MyNotebook::set_switch_d, 30, "1 0", "Switches:   1 0   "},
        {&MyNotebook::set_gain_d, 31, "050 120", "P&I Gain: 050 120   "},
    };
    for (const Case& c : cases) {
        c.set(*nb, c.text);
        EXPECT_EQ(texts(2)[c.row]->GetLabelText(), c.shown);
    }
    nb->set_OAT(wxString("-12.0 oC"));
    EXPECT_EQ(texts(2)[9]->GetLabelText(), "  OAT:  -12.0 oC");
    nb->set_OAT(1);  // the probe-type choice, not the reading
    EXPECT_EQ(nb->get_OAT(), 1);
}

TEST_F(NotebookTest, VersionRowIsCutAfter80CharactersTheBoxIsNot)
{
    const wxString eighty(80, 'v');
    nb->set_ver(eighty);
    EXPECT_EQ(nb->list_row(14)->GetLabelText(), eighty);
    nb->set_ver(eighty + "w");
    EXPECT_EQ(nb->list_row(14)->GetLabelText(), eighty + "...");
    EXPECT_EQ(nb->version_box()->GetValue(), eighty + "w");
}

#ifdef __WXGTK__
// The version line, wrapped in the "VERSION" box, is on view from its first
// character to its last, at the usual font and at twice its size (a desktop
// at GDK_DPI_SCALE=2): no part of it hides beyond the box's edges.
TEST_F(NotebookTest, VersionBoxShowsTheWholeLineAtALargerFont)
{
    const wxString line = "    MAVRODEK  Fuel Data Computer" + wxString(48, ' ') + "Ver:    93.10.80SW Date:03/14/19";
    wxTextCtrl* box = nullptr;
    for (wxWindow* child : nb->GetPage(2)->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            box = text;
    ASSERT_NE(box, nullptr);
    const wxFont usual = box->GetFont();
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        box->SetFont(usual.Scaled(scale));
        nb->set_ver(line);
        nb->ChangeSelection(2);
        auto* view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(box->GetHandle())));
        GdkRectangle visible{};
        GdkRectangle last{};
        // Until GTK has given the view its new size and wrapped the text
        // again at it, which it does on its frame clock.
        for (int i = 0; i < 200; ++i) {
            wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
            wxTheApp->ProcessPendingEvents();
            gtk_text_view_get_visible_rect(view, &visible);
            GtkTextIter end;
            gtk_text_buffer_get_end_iter(gtk_text_view_get_buffer(view), &end);
            gtk_text_view_get_iter_location(view, &end, &last);
            if (i >= 20 && visible.width >= box->GetClientSize().x - 8 && last.y + last.height <= visible.height)
                break;
            wxMilliSleep(5);
        }
        // From its first line to its last, the text is no taller than the view.
        EXPECT_GT(visible.height, 0);
        EXPECT_LE(last.y + last.height, visible.height);
    }
}
#endif

TEST_F(NotebookTest, RawTrafficKeepsItsLast24576CharactersOncePast32768)
{
    nb->spy_append("");
    EXPECT_EQ(nb->spy_text(), "\n");
    nb->spy_append("first");
    EXPECT_EQ(nb->spy_text(), "\nfirst\n");

    // Up to the limit nothing goes; one character more cuts to the tail.
    const wxString line(99, 'x');
    wxString all = nb->spy_text();
    while (all.length() + 100 <= static_cast<std::size_t>(MyNotebook::spy_limit))
    {
        nb->spy_append(line);
        all += line + "\n";
    }
    const wxString pad(static_cast<std::size_t>(MyNotebook::spy_limit) - all.length() - 1, 'p');
    nb->spy_append(pad);
    all += pad + "\n";
    ASSERT_EQ(nb->spy_text().length(), static_cast<std::size_t>(MyNotebook::spy_limit));
    nb->spy_append("y");
    all += "y\n";
    EXPECT_EQ(nb->spy_text(), all.Right(MyNotebook::spy_keep));
}

// Whatever a line holds, it shows on one line of the page as the traffic
// log writes it; a command's own CR LF is where its line ends.
TEST_F(NotebookTest, RawTrafficShowsEveryLineOnOneLineOfPrintableText)
{
    struct Case {
        wxString line;
        const char* shown;
    };
    const auto byte = [](unsigned int value) { return wxString(wxUniChar(value)); };
    const Case cases[] = {
        {"~VER\r\n", "~VER"},
        {"// port closed", "// port closed"},
        {"NUL" + byte(0) + "x", "NUL\\x00x"},
        {"SOH" + byte(1) + "ESC" + byte(0x1B) + "[2J", "SOH\\x01ESC\\x1B[2J"},
        {"tab\tDEL" + byte(0x7F), "tab\\tDEL\\x7F"},
        {"hi" + byte(0x80) + byte(0xA9) + byte(0xFF), "hi\\x80\\xA9\\xFF"},
        {"\\x41 is not A", "\\\\x41 is not A"},
        {"~CR\rinside", "~CR\\rinside"},
        {"~LF\n\r", "~LF\\n\\r"},  // only CR LF in that order is a command's end
    };
    for (const Case& c : cases) {
        const wxString before = nb->spy_text();
        nb->spy_append(c.line);
        EXPECT_EQ(nb->spy_text(), before + c.shown + "\n") << c.shown;
    }
}

// Lines handed over together go onto the page in one change; the page must
// end up exactly as one append after the other leaves it, cuts included.
TEST_F(NotebookTest, RawTrafficAppendedTogetherEndsAsAppendedOneByOne)
{
    wxString expected = nb->spy_text();
    const auto one_by_one = [&](const std::vector<wxString>& lines) {
        for (const wxString& line : lines) {
            if (line.empty())
                continue;
            expected += line + "\n";
            if (expected.length() > static_cast<std::size_t>(MyNotebook::spy_limit))
                expected = expected.Right(MyNotebook::spy_keep);
        }
    };
    std::vector<std::vector<wxString>> batches;
    for (std::size_t count : {1u, 7u, 300u, 5u, 1000u, 2u}) {
        std::vector<wxString> batch;
        for (std::size_t i = 0; i < count; ++i)
            batch.push_back(wxString::Format("~MASTER,%05zu,%zu", i, count) + wxString(i % 90, 'm'));
        batch.push_back("");
        batches.push_back(batch);
    }
    batches.push_back({wxString(40000, 'L'), "after a line longer than the page"});
    batches.push_back({"short", wxString(30000, 'S')});
    for (const std::vector<wxString>& batch : batches) {
        nb->spy_append_lines(batch);
        one_by_one(batch);
        ASSERT_EQ(nb->spy_text(), expected) << "after a batch of " << batch.size();
    }
}

TEST_F(NotebookTest, RawTrafficIsDroppedWhileTheWindowIsHidden)
{
    parent->Hide();
    nb->spy_append("while hidden");
    parent->Show();
    nb->spy_append("shown");
    EXPECT_EQ(nb->spy_text(), "\nshown\n");
}

TEST_F(NotebookTest, UnitTypeShowsTheRowsOfTheFamilyLastIdentified)
{
    const char* const ventrix_rows[] = {"Altimeter Type", "K-Factor Table"};
    const char* const mavrodek_rows[] = {"Baro Units", "Full Fuel", "Low Fuel Warn Level", "Endurance Warning @",
                                         "Left K-Factor (PPG)", "Right K-Factor (PPG)", "Left Offset (Hz)",
                                         "Right Offset (Hz)"};
    auto shown = [&](const char* label) { return setup_label(label)->IsShown(); };
    nb->set_altim(3);
    nb->set_unit_type(true);
    EXPECT_EQ(nb->unique_box()->GetLabel(), "MAVRODEK Unique Config");
    for (const char* row : ventrix_rows)
        EXPECT_FALSE(shown(row)) << row;
    for (const char* row : mavrodek_rows)
        EXPECT_TRUE(shown(row)) << row;
    EXPECT_EQ(nb->get_altim(), 3);  // hidden, still read for programming
    nb->set_ABC(1);
    EXPECT_EQ(nb->get_ABC(), 1);

    nb->set_unit_type(false);
    EXPECT_EQ(nb->unique_box()->GetLabel(), "VENTRIX Unique Config");
    for (const char* row : ventrix_rows)
        EXPECT_TRUE(shown(row)) << row;
    for (const char* row : mavrodek_rows)
        EXPECT_FALSE(shown(row)) << row;
    // Laid out at once: the second row right under the first, no gap.
    EXPECT_LT(setup_label("K-Factor Table")->GetPosition().y - setup_label("Altimeter Type")->GetPosition().y, 60);
}

}  // namespace

namespace {

// Every text the notebook's pages show, of labels and text fields alike.
void collect_texts(wxWindow* window, std::vector<wxString>& out)
{
    if (auto* label = dynamic_cast<wxStaticText*>(window))
        out.push_back(label->GetLabelText());
    if (auto* field = dynamic_cast<wxTextCtrl*>(window))
        out.push_back(field->GetValue());
    for (wxWindow* child : window->GetChildren())
        collect_texts(child, out);
}

TEST_F(NotebookTest, EveryDisplayTargetReachesItsOwnPlace)
{
    // Each text target gets a text of its own: a target applied to another's
    // setter would overwrite that one, and one of the two would be missing.
    std::vector<wxString> sent;
    for (std::size_t index = 0; index < show_target_count; ++index) {
        const Show target = static_cast<Show>(index);
        if (target == Show::setup_field)
            continue;
        DisplayChange change{target, wxString::Format("target-%zu", index), 0};
        const bool applied = apply_to_notebook(*nb, change);
        EXPECT_EQ(applied, target != Show::status_text && target != Show::live_stopped) << describe(change);
        if (applied && target != Show::set_unit_type && target != Show::fit_form)
            sent.push_back(change.text);
    }
    std::vector<wxString> shown;
    collect_texts(nb, shown);
    for (const wxString& text : sent) {
        const bool found = std::any_of(shown.begin(), shown.end(),
                                       [&](const wxString& on_page) { return on_page.Contains(text); });
        EXPECT_TRUE(found) << text;
    }

    // Every field of the form takes its value and gives it back as Send
    // reads it.
    apply_to_notebook(*nb, DisplayChange{Show::fit_form, wxString(), offer_all_airframes | offer_no_fuel | offer_OAT_cal});
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (entry->form.box == FormBox::none)
            continue;
        const bool code = entry->value == FieldValue::code;
        EXPECT_TRUE(apply_to_notebook(*nb, code ? field_choice_change(entry->field, 1)
                                                : field_text_change(entry->field, "42")));
        const int expected = code ? 1 : entry->value == FieldValue::tenths ? 420 : 42;
        EXPECT_EQ(nb->form_values()[field_index(entry->field)], expected) << entry->name;
    }
}

}  // namespace
