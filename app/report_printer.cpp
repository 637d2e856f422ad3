#include "report_printer.h"

#include <climits>

#include "html_word_break.h"

void ReportPrintout::OnPreparePrinting()
{
    wxHtmlPrintout::OnPreparePrinting();
    prepared = true;
}

void ReportPrintout::GetPageInfo(int* min_page, int* max_page, int* from_page, int* to_page)
{
    wxHtmlPrintout::GetPageInfo(min_page, max_page, from_page, to_page);
    // Before preparing, INT_MAX only bounds the range the dialog offers.
    if (prepared && *max_page == INT_MAX)
        *max_page = *min_page;
    // The print dialog asks before the pages are counted: they depend on
    // the paper picked in it. Given the toolkit's own range, which ends
    // before it begins until then, wxGTK has the dialog offer page 1 alone.
    *from_page = *min_page;
    *to_page = *max_page;
}

ReportPrinter::ReportPrinter(const wxString& name) : wxHtmlEasyPrinting(name, nullptr)
{
    enable_html_word_breaks();
}

wxHtmlPrintout* ReportPrinter::CreatePrintout()
{
    auto* printout = new ReportPrintout(GetName());
    printout->SetMargins(*GetPageSetupData());
    return printout;
}
