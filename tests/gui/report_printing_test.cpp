// Printing the setup report: how its printout takes long part and serial
// numbers on the page, what it gives the print run when the paper is too
// narrow, and how the Print command takes a number too long for the page.
#include <memory>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "ids.h"
#include "remcal.h"
#include "report_printer.h"
#include "unit_lines.h"
#include "window_fixture.h"

namespace {

// The printout the program prints with, from the program's printer.
class ProgramPrinter : public ReportPrinter {
public:
    ProgramPrinter() : ReportPrinter("Printing") {}
    std::unique_ptr<wxHtmlPrintout> printout() { return std::unique_ptr<wxHtmlPrintout>(CreatePrintout()); }
};

struct Paper {
    const char* name;
    int width_mm;
    int height_mm;
};

// The pages the report takes on `paper`, laid out as the print run lays it
// out once the print dialog has given it the page. The print run measures
// text unhinted at 1200 dots an inch; on a page of the screen's 96 pixels an
// inch, hinting makes text measure wider than it prints, at 300 no longer.
int pages_of(const wxString& html, const Paper& paper)
{
    ProgramPrinter printer;
    std::unique_ptr<wxHtmlPrintout> printout = printer.printout();
    printout->SetHtmlText(html);
    const int ppi = 300;
    wxBitmap page(paper.width_mm * ppi * 10 / 254, paper.height_mm * ppi * 10 / 254);
    wxMemoryDC dc(page);
    printout->SetPPIPrinter(ppi, ppi);
    printout->SetUp(dc);
    printout->SetPageSizeMM(paper.width_mm, paper.height_mm);
    printout->OnPreparePrinting();
    int min_page = 0, max_page = 0, from_page = 0, to_page = 0;
    printout->GetPageInfo(&min_page, &max_page, &from_page, &to_page);
    return max_page - min_page + 1;
}

// The longest report: a MAVRODEK unit's, whose probe takes the calibration row.
std::unique_ptr<wxString> longest_report(const wxString& part, const wxString& serial)
{
    remcal cal;
    EXPECT_EQ(cal.parse_ver(unit_lines::version_line("MAVRODEK", "94.01.01")), "OK");
    EXPECT_TRUE(cal.parse_setup2("~SETUP2=00,0,0,0,00,0,03,00,12"));
    std::unique_ptr<wxString> html(cal.get_config(part, serial));
    EXPECT_NE(html->Find("OAT Calibration"), wxNOT_FOUND);
    return html;
}

wxString repeated(const wxString& piece, std::size_t length)
{
    wxString text;
    while (text.length() + piece.length() <= length)
        text += piece;
    return text;
}

class ReportPrintingTest : public testing::Test {
protected:
    void SetUp() override { dialogs.Register(); }
    void TearDown() override
    {
        dialogs.Unregister();
        EXPECT_TRUE(dialogs.all_answered()) << dialogs.describe();
    }
    // Any dialog not expected fails the test: the toolkit's question about a
    // report wider than the page among them.
    DialogScript dialogs;
};

// Numbers with no blank, as long as the Print command takes them, wrap in
// their column: the report stays on one page of A4 and of Letter, with no
// question about its width.
TEST_F(ReportPrintingTest, NumbersAsLongAsTakenWrapIntoOnePage)
{
    const wchar_t* const pieces[] = {L"W", L"0123456789", L"<&>\"", L"\u0416", L"e\u0301", L"\u00c9"};
    const Paper papers[] = {{"A4", 210, 297}, {"Letter", 216, 279}};
    for (const wchar_t* piece : pieces) {
        const wxString number = repeated(piece, report_number_limit);
        const std::unique_ptr<wxString> html = longest_report(number, number);
        for (const Paper& paper : papers)
            EXPECT_EQ(pages_of(*html, paper), 1) << paper.name << " " << number.utf8_str();
    }
}

// On paper narrower than the report's labels the toolkit asks whether to
// print it cut; declined, the printout has a single blank page to give,
// where it used to give GTK INT_MAX pages to go through.
TEST_F(ReportPrintingTest, DecliningACutReportLeavesOnePage)
{
    dialogs.expect(DialogScript::cancel());
    EXPECT_EQ(pages_of(*longest_report("PN-1", "SN-2"), Paper{"A7", 74, 105}), 1);
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].title, "Printing");
}

// The print dialog shows before the pages are counted, for the paper it
// picks: the range the printout gives it to offer is every page it will
// have, not the first alone.
TEST_F(ReportPrintingTest, ThePrintDialogIsOfferedEveryPage)
{
    ProgramPrinter printer;
    const std::unique_ptr<wxHtmlPrintout> printout = printer.printout();
    printout->SetHtmlText(*longest_report("PN-1", "SN-2"));
    int min_page = 0, max_page = 0, from_page = 0, to_page = 0;
    printout->GetPageInfo(&min_page, &max_page, &from_page, &to_page);
    EXPECT_EQ(min_page, 1);
    EXPECT_EQ(from_page, min_page);
    EXPECT_EQ(to_page, max_page);
}

using PrintCommandTest = WindowTest;

// A number longer than the report takes is refused with a message saying so,
// and its dialog comes back for it to be shortened; then printing goes on.
TEST_F(PrintCommandTest, ANumberTooLongForThePageIsRefusedAndAskedAgain)
{
    connect();
    const wxString too_long(wxUniChar('7'), report_number_limit + 1);
    const wxString longest(wxUniChar('8'), report_number_limit);
    for (int answer = 0; answer < 2; ++answer) {  // the part number, then the serial number
        dialogs.expect(DialogScript::type(too_long));
        dialogs.expect(DialogScript::ok());
        dialogs.expect(DialogScript::type(longest));
    }
    dialogs.expect(DialogScript::cancel());  // the print dialog
    dialogs.expect(DialogScript::ok());
    const std::size_t before = dialogs.seen().size();
    give(ID_PRINT);

    const std::vector<SeenDialog> seen(dialogs.seen().begin() + static_cast<std::ptrdiff_t>(before),
                                       dialogs.seen().end());
    ASSERT_EQ(seen.size(), 8u) << dialogs.describe();
    const std::pair<wxString, wxString> asked[] = {{"Enter the units' part number", "Part Number"},
                                                   {"Enter the units' serial number", "Serial Number"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& [title, prompt] = asked[i];
        EXPECT_EQ(seen[3 * i].title, title);
        EXPECT_EQ(seen[3 * i + 1].kind, "message");
        EXPECT_EQ(seen[3 * i + 1].title, prompt);
        EXPECT_NE(seen[3 * i + 1].message.Find(wxString::Format("%zu characters", too_long.length())), wxNOT_FOUND)
            << seen[3 * i + 1].message;
        EXPECT_NE(seen[3 * i + 1].message.Find(wxString::Format("at most %zu", report_number_limit)), wxNOT_FOUND);
        EXPECT_EQ(seen[3 * i + 2].title, title);
    }
    EXPECT_EQ(seen[7].message, "You canceled printing");
}

}  // namespace
