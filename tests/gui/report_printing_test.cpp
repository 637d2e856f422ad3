// Printing the setup report: how its printout takes long part and serial
// numbers on the page, what it gives the print run when the paper is too
// narrow or before the paper is known, how a report longer than the page is
// headed and cut into pages, and how the Print command takes a number too
// long for the page.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>

#include "file_text.h"
#include "ids.h"
#include "remcal.h"
#include "report_printer.h"
#include "scratch_folder.h"
#include "unit_lines.h"
#include "unit_setup.h"
#include "window_fixture.h"

namespace {

// The program's printer, with the printouts it prints within reach.
class ProgramPrinter : public ReportPrinter {
public:
    ProgramPrinter() : ReportPrinter("Printing") {}
    using ReportPrinter::report_printout;
};

struct Paper {
    const char* name;
    int width_mm;
    int height_mm;
};

// A printout laid out on `paper` as the print run lays it out once the print
// dialog has given it the page. The print run measures text unhinted at 1200
// dots an inch; on a page of the screen's 96 pixels an inch, hinting makes
// text measure wider than it prints, at 300 no longer.
class LaidOut {
public:
    LaidOut(wxHtmlPrintout& to_lay_out, const Paper& paper)
        : printout(to_lay_out), page(paper.width_mm * ppi * 10 / 254, paper.height_mm * ppi * 10 / 254), dc(page)
    {
        printout.SetPPIPrinter(ppi, ppi);
        printout.SetUp(dc);
        printout.SetPageSizeMM(paper.width_mm, paper.height_mm);
        printout.OnPreparePrinting();
    }

    int pages()
    {
        int min_page = 0, max_page = 0, from_page = 0, to_page = 0;
        printout.GetPageInfo(&min_page, &max_page, &from_page, &to_page);
        return max_page - min_page + 1;
    }

    // What page `number` prints, word after word as drawn, without the
    // blanks (which wrapping moves): the page is drawn into an SVG file,
    // whose text elements hold the words. A word whose line the page does
    // not show (the toolkit draws the lines at a page break on both pages,
    // and clips) is left out.
    wxString words(int number)
    {
        const std::string file = folder.file("page.svg");
        {
            wxSVGFileDC svg(file, page.GetWidth(), page.GetHeight(), ppi);
            printout.SetDC(&svg);
            printout.OnPrintPage(number);
        }
        printout.SetDC(&dc);
        return without_blanks(shown_text(read_file(file)));
    }

    static wxString without_blanks(const wxString& text)
    {
        wxString kept;
        for (wxUniChar c : text) {
            if (!wxIsspace(c) && c != 0xA0)
                kept += c;
        }
        return kept;
    }

private:
    // The number in `attribute`="..." of the element at `at`.
    static double number_in(const std::string& svg, std::size_t at, const std::string& attribute)
    {
        const std::size_t value = svg.find(" " + attribute + "=\"", at) + attribute.size() + 3;
        return std::stod(svg.substr(value, svg.find('"', value) - value));
    }

    // The text elements whose base line lies within their group's clip box.
    static wxString shown_text(const std::string& svg)
    {
        struct Band {
            double top, bottom;
        };
        const Band everywhere{-1e9, 1e9};
        std::map<std::string, Band> clips;
        std::vector<Band> groups{everywhere};
        wxString text;
        for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
            const std::string tag = svg.substr(at, svg.find_first_of(" >", at) - at);
            if (tag == "<clipPath") {
                const std::size_t id = svg.find("id=\"", at) + 4;
                const std::size_t rect = svg.find("<rect", at);
                const double top = number_in(svg, rect, "y");
                clips[svg.substr(id, svg.find('"', id) - id)] = Band{top, top + number_in(svg, rect, "height")};
            } else if (tag == "<g") {
                const std::size_t end = svg.find('>', at);
                const std::size_t clip = svg.find("url(#", at);
                groups.push_back(clip < end ? clips[svg.substr(clip + 5, svg.find(')', clip) - clip - 5)]
                                            : groups.back());
            } else if (tag == "</g>") {
                groups.pop_back();
            } else if (tag == "<text") {
                const double base_line = number_in(svg, at, "y");
                const std::size_t from = svg.find('>', at) + 1;
                if (base_line >= groups.back().top && base_line <= groups.back().bottom)
                    text += wxString::FromUTF8(svg.substr(from, svg.find("</text>", from) - from));
            }
        }
        for (const auto& [entity, plain] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                            {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
            text.Replace(entity, plain);
        return text;
    }

    static constexpr int ppi = 300;
    wxHtmlPrintout& printout;
    wxBitmap page;
    wxMemoryDC dc;
    ScratchFolder folder;
};

// The longest report: a MAVRODEK unit's, whose probe takes the calibration row.
std::unique_ptr<wxString> longest_report(const wxString& part, const wxString& serial)
{
    remcal cal;
    EXPECT_EQ(cal.parse_ver(unit_lines::version_line("MAVRODEK", "94.01.01")), "OK");
    const UnitMemory unit = unit_setup::holding({{"altim_type", 0}, {"fSys_type", 0}, {"OAT_type", 0}, {"ABC_type", 0},
                                                 {"fDelay_type", 0}, {"SSM_type", 0}});
    EXPECT_TRUE(cal.parse_setup2(unit_lines::wx(unit.setup2_reply(true))));
    std::unique_ptr<wxString> html(cal.get_config(part, serial));
    EXPECT_NE(html->Find("OAT Calibration"), wxNOT_FOUND);
    return html;
}

// The report's printout as the Print command prints it for the unit.
std::unique_ptr<wxHtmlPrintout> printout_of(ProgramPrinter& printer, const wxString& html, const wxString& part,
                                            const wxString& serial)
{
    return printer.report_printout(html, ReportHeading{"MAVRODEK", part, serial});
}

int pages_of(const wxString& html, const wxString& part, const wxString& serial, const Paper& paper)
{
    ProgramPrinter printer;
    const std::unique_ptr<wxHtmlPrintout> printout = printout_of(printer, html, part, serial);
    return LaidOut(*printout, paper).pages();
}

// The words the report's HTML holds, blanks left out, as without_blanks
// gives what a page prints.
wxString words_of(const wxString& html)
{
    wxString text;
    bool in_tag = false;
    for (wxUniChar c : html) {
        if (c == '<' || c == '>')
            in_tag = c == '<';
        else if (!in_tag)
            text += c;
    }
    for (const auto& [entity, plain] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                        {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        text.Replace(entity, plain);
    return LaidOut::without_blanks(text);
}

// The report printed on `paper` as the Print command prints it, page by
// page: each page headed with the report's name (the family, the part and
// serial numbers as typed) and footed with "Page n of m"; heads and feet
// aside, the pages hold the report's words, in order, each once. The pages'
// words without heads and feet.
std::vector<wxString> checked_pages(const wxString& html, const wxString& part, const wxString& serial,
                                    const Paper& paper)
{
    ProgramPrinter printer;
    const std::unique_ptr<wxHtmlPrintout> printout = printout_of(printer, html, part, serial);
    LaidOut laid_out(*printout, paper);
    const int pages = laid_out.pages();
    const wxString head = "MAVRODEKConfigurationPartNumber:" + LaidOut::without_blanks(part) + "SerialNumber:" +
                          LaidOut::without_blanks(serial);
    std::vector<wxString> bodies;
    wxString report;
    for (int number = 1; number <= pages; ++number) {
        wxString body = laid_out.words(number);
        const wxString foot = wxString::Format("Page%dof%d", number, pages);
        for (const wxString& taken : {head, foot}) {
            EXPECT_NE(body.find(taken), wxString::npos) << taken.utf8_str() << " on page " << number << " of "
                                                        << pages << ": " << body.utf8_str();
            if (body.find(taken) != wxString::npos)
                body.erase(body.find(taken), taken.length());
        }
        bodies.push_back(body);
        report += body;
    }
    EXPECT_EQ(report.utf8_string(), words_of(html).utf8_string());
    return bodies;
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
// their column: the report prints whole on A4 and on Letter, with no
// question about its width, on pages that each name it.
TEST_F(ReportPrintingTest, NumbersAsLongAsTakenWrapAndPrintWhole)
{
    const wchar_t* const pieces[] = {L"W", L"0123456789", L"<&>\"", L"\u0416", L"e\u0301", L"\u00c9"};
    const Paper papers[] = {{"A4", 210, 297}, {"Letter", 216, 279}};
    for (const wchar_t* piece : pieces) {
        const wxString number = repeated(piece, report_number_limit);
        const std::unique_ptr<wxString> html = longest_report(number, number);
        for (const Paper& paper : papers) {
            SCOPED_TRACE(wxString::Format("%s %s", paper.name, number).utf8_str().data());
            checked_pages(*html, number, number, paper);
        }
    }
}

// Numbers of the length part and serial numbers have keep the longest report
// on one page of A4 and of Letter, heading and page number included.
TEST_F(ReportPrintingTest, CommonNumbersKeepTheReportOnOnePage)
{
    const wchar_t* const pieces[] = {L"W", L"0123456789", L"<&>\"", L"\u0416"};
    const Paper papers[] = {{"A4", 210, 297}, {"Letter", 216, 279}};
    for (const wchar_t* piece : pieces) {
        const wxString number = repeated(piece, 20);
        const std::unique_ptr<wxString> html = longest_report(number, number);
        for (const Paper& paper : papers)
            EXPECT_EQ(pages_of(*html, number, number, paper), 1) << paper.name << " " << number.utf8_str();
    }
}

// On paper narrower than the report's labels the toolkit asks whether to
// print it cut; declined, the printout has a single blank page to give,
// where it used to give GTK INT_MAX pages to go through.
TEST_F(ReportPrintingTest, DecliningACutReportLeavesOnePage)
{
    dialogs.expect(DialogScript::cancel());
    EXPECT_EQ(pages_of(*longest_report("PN-1", "SN-2"), "PN-1", "SN-2", Paper{"A7", 74, 105}), 1);
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].title, "Printing");
}

// The print dialog shows before the pages are counted, for the paper it
// picks: the range the printout gives it to offer is every page it will
// have, not the first alone.
TEST_F(ReportPrintingTest, ThePrintDialogIsOfferedEveryPage)
{
    ProgramPrinter printer;
    const std::unique_ptr<wxHtmlPrintout> printout =
        printout_of(printer, *longest_report("PN-1", "SN-2"), "PN-1", "SN-2");
    int min_page = 0, max_page = 0, from_page = 0, to_page = 0;
    printout->GetPageInfo(&min_page, &max_page, &from_page, &to_page);
    EXPECT_EQ(min_page, 1);
    EXPECT_EQ(from_page, min_page);
    EXPECT_EQ(to_page, max_page);
}

// On paper of any length down to that of A5 across, in any width from A5's
// to A4's across, each page names the report; no page ends inside the part
// or serial number, and the sign-off rows (the spacer, "Completed By:",
// "Date:") share one page: "Date:" never stands alone. The numbers show as
// typed, '@' and markup characters included.
TEST_F(ReportPrintingTest, EveryPageNamesTheReportAndTheSignOffRowsShareOne)
{
    const std::pair<wxString, wxString> numbers[] = {
        {"PN-<&>\"@PAGENUM@", "SN 0815 @PAGESCNT@ @DATE@"},
        {repeated("W", report_number_limit), repeated("9", report_number_limit)}};
    const int widths_mm[] = {148, 210, 297};
    int longer_than_a_page = 0;
    for (const auto& [part, serial] : numbers) {
        const std::unique_ptr<wxString> html = longest_report(part, serial);
        for (int width : widths_mm) {
            for (int height = 140; height <= 300; height += 10) {
                SCOPED_TRACE(wxString::Format("%d x %d mm, %s", width, height, part).utf8_str().data());
                const std::vector<wxString> pages = checked_pages(*html, part, serial, Paper{"", width, height});
                longer_than_a_page += pages.size() > 1 ? 1 : 0;
                const auto sign_off = std::find_if(pages.begin(), pages.end(), [](const wxString& page) {
                    return page.find("CompletedBy:") != wxString::npos;
                });
                for (const wxString& row : {"PartNumber" + LaidOut::without_blanks(part),
                                            "SerialNumber" + LaidOut::without_blanks(serial)}) {
                    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const wxString& page) {
                        return page.find(row) != wxString::npos;
                    })) << row.utf8_str() << " is cut";
                }
                ASSERT_NE(sign_off, pages.end());
                EXPECT_NE(sign_off->find(".CompletedBy:"), wxString::npos) << sign_off->utf8_str();
                EXPECT_NE(sign_off->find("Date:"), wxString::npos) << sign_off->utf8_str();
            }
        }
    }
    EXPECT_GT(longer_than_a_page, 20);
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
