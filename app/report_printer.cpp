#include "report_printer.h"

#include <climits>
#include <utility>

#include "html_keep_together.h"
#include "html_word_break.h"
#include "remcal.h"

namespace {

// A typed number in a page header: as in the report, and with '@' written
// so that the toolkit takes no part of it for its @PAGENUM@ and the like.
wxString header_html(const wxString& typed)
{
    wxString html = remcal::typed_html(typed);
    html.Replace("@", "&#64;");
    return html;
}

// One small line, which wraps when the numbers are long; a label stays with
// its number. The family is a name of the model's, as in the report's title.
wxString page_header(const ReportHeading& heading)
{
    return "<font size=2><b>" + heading.family + " Configuration</b>&nbsp;&nbsp;&nbsp; Part Number:&nbsp;" +
           header_html(heading.part_num) + "&nbsp;&nbsp;&nbsp; Serial Number:&nbsp;" +
           header_html(heading.serial_num) + "</font><hr>";
}

const char* const page_footer = "<div align=right><font size=2>Page @PAGENUM@ of @PAGESCNT@</font></div>";

// The row `label` `value` of the report, as the model built it, with the
// label and value given instead; the report as it was if it has no such row.
wxString row_replaced(const wxString& html, const wxString& label, const wxString& value, const wxString& new_label,
                      const wxString& new_value)
{
    const wxString row = remcal::bld_html_cfg(label, value);
    const size_t at = html.rfind(row);
    if (at == wxString::npos)
        return html;
    wxString replaced = html;
    replaced.replace(at, row.length(), remcal::bld_html_cfg(new_label, new_value));
    return replaced;
}

// Where no page may end: inside the part or serial number, which wrap over
// lines and would leave a piece beside the other's label; and inside the
// sign-off rows, from the spacer row to the end, so that "Date:" never
// stands alone.
wxString kept_together(const wxString& html, const ReportHeading& heading)
{
    wxString marked = html;
    for (const auto& [label, typed] : {std::pair<const char*, const wxString&>{"Part Number", heading.part_num},
                                       {"Serial Number", heading.serial_num}}) {
        const wxString value = remcal::typed_html(typed);
        marked = row_replaced(marked, label, value, label, html_keep_whole + value);
    }
    return row_replaced(marked, ".", " ", html_keep_to_end + wxString("."), " ");
}

}  // namespace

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
    enable_html_keep_together();
}

bool ReportPrinter::print_report(const wxString& html, const ReportHeading& heading)
{
    const std::unique_ptr<wxHtmlPrintout> printout = report_printout(html, heading);
    return DoPrint(printout.get());
}

std::unique_ptr<wxHtmlPrintout> ReportPrinter::report_printout(const wxString& html, const ReportHeading& heading)
{
    std::unique_ptr<wxHtmlPrintout> printout(CreatePrintout());
    printout->SetHtmlText(kept_together(html, heading));
    printout->SetHeader(page_header(heading));
    printout->SetFooter(page_footer);
    return printout;
}

wxHtmlPrintout* ReportPrinter::CreatePrintout()
{
    auto* printout = new ReportPrintout(GetName());
    printout->SetMargins(*GetPageSetupData());
    return printout;
}
