// The printer of the setup report: the toolkit's HTML printing, with <wbr>
// understood, every page headed with the report's name and numbered, the
// sign-off rows kept together, and a page count that always ends.
#pragma once

#include <cstddef>
#include <memory>
#include <wx/html/htmprint.h>

// The longest part or serial number the report takes, in characters. The
// report wraps a long number inside its column and in its page header. With
// numbers of up to 20 characters, even in letters as wide as 'W' or 'Ж', the
// longest report (a MAVRODEK unit's with the calibration row) fits one A4 or
// Letter page; numbers up to this long may take it onto a second page.
constexpr std::size_t report_number_limit = 64;

// Whose report a printed page belongs to: the unit's family and the part
// and serial numbers as the operator typed them.
struct ReportHeading {
    wxString family;
    wxString part_num;
    wxString serial_num;
};

// The print dialog offers every page of the report: the pages are counted
// only once the dialog has picked the paper, and a report longer than the
// page (A5, landscape) would lose the rest with a range of page 1.
//
// wxHtmlPrintout counts no pages when the operator declines its question
// about a report wider than the paper, and then reports INT_MAX pages: GTK
// asks for two billion blank pages in a loop nothing can interrupt. This
// printout reports a single (blank) page instead, so that printing ends.
class ReportPrintout : public wxHtmlPrintout {
public:
    explicit ReportPrintout(const wxString& title) : wxHtmlPrintout(title) {}

    void OnPreparePrinting() override;
    void GetPageInfo(int* min_page, int* max_page, int* from_page, int* to_page) override;

private:
    bool prepared = false;
};

class ReportPrinter : public wxHtmlEasyPrinting {
public:
    explicit ReportPrinter(const wxString& name);

    // Prints the report's HTML as the model built it through the print
    // dialog, as PrintText does: false when the operator cancelled it or
    // printing failed.
    bool print_report(const wxString& html, const ReportHeading& heading);

protected:
    // The printout print_report prints: above each page a line naming the
    // report, below it "Page n of m"; the sign-off rows on one page.
    std::unique_ptr<wxHtmlPrintout> report_printout(const wxString& html, const ReportHeading& heading);

    // Margins as the page setup says; the program sets no fonts, so the
    // toolkit's defaults stand as in its own printout.
    wxHtmlPrintout* CreatePrintout() override;
};
