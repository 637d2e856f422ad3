// The printer of the setup report: the toolkit's HTML printing, with <wbr>
// understood and with a page count that always ends.
#pragma once

#include <cstddef>
#include <wx/html/htmprint.h>

// The longest part or serial number the report takes, in characters. The
// report wraps a long number inside its column; with two numbers this long,
// even in letters as wide as 'W' or 'Ж', the longest report (a MAVRODEK
// unit's with the calibration row) still fits on one A4 or Letter page.
constexpr std::size_t report_number_limit = 64;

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

protected:
    // Margins as the page setup says; the program sets no fonts, headers or
    // footers, so the toolkit's defaults stand as in its own printout.
    wxHtmlPrintout* CreatePrintout() override;
};
