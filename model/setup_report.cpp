// The setup report: HTML for the printed sheet the technician signs.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "combining_marks.h"
#include "field_codec.h"
#include "remcal.h"

namespace {

// One character of a typed text as HTML: a '<', '>', '&' or '"' must print
// as itself, not as markup.
wxString html_char(wxUniChar c)
{
    if (c == '<')
        return "&lt;";
    if (c == '>')
        return "&gt;";
    if (c == '&')
        return "&amp;";
    if (c == '"')
        return "&quot;";
    return wxString(c);
}

// wxString holds UTF-16 on Windows, where a character beyond U+FFFF takes
// two units, a high and a low surrogate; elsewhere one unit is a character.
bool is_high_surrogate(wxUniChar c)
{
    return c.GetValue() >= 0xD800 && c.GetValue() <= 0xDBFF;
}

bool is_low_surrogate(wxUniChar c)
{
    return c.GetValue() >= 0xDC00 && c.GetValue() <= 0xDFFF;
}

// The character that begins at unit `i` of `text`.
std::uint32_t character_at(const wxString& text, size_t i)
{
    const std::uint32_t unit = text[i].GetValue();
    if (is_high_surrogate(text[i]) && i + 1 < text.length() && is_low_surrogate(text[i + 1]))
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1].GetValue() - 0xDC00);
    return unit;
}

// The character that ends just before unit `i` of `text`.
std::uint32_t character_before(const wxString& text, size_t i)
{
    if (i >= 2 && is_low_surrogate(text[i - 1]) && is_high_surrogate(text[i - 2]))
        return character_at(text, i - 2);
    return text[i - 1].GetValue();
}

// The characters at which wxHTML ends a line by itself.
bool is_blank(std::uint32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether a printed line may end between two characters of a typed text
// where it would not by itself: not at a blank, which already allows it, nor
// inside what prints as one character (a letter and its combining marks, or
// characters tied by a zero width joiner).
bool may_break_between(std::uint32_t before, std::uint32_t after)
{
    const std::uint32_t zero_width_joiner = 0x200D;
    return !is_blank(before) && !is_blank(after) && !is_combining_mark(after) && before != zero_width_joiner &&
           after != zero_width_joiner;
}

// The text of a setup code; a code the unit sent without a row in its table
// prints as the code in digits.
wxString row_text(const wxArrayString* rows, unsigned char code)
{
    if (code < rows->GetCount())
        return (*rows)[code];
    return wxString::Format("%u", static_cast<unsigned>(code));
}

// The locale's date, a blank and its time: "12/14/07 13:46:00" in the
// default locale.
wxString report_time_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[128];
    char time[128];
    if (std::strftime(date, sizeof date, "%x", &local) == 0)
        date[0] = '\0';
    if (std::strftime(time, sizeof time, "%X", &local) == 0)
        time[0] = '\0';
    return wxString(date) + " " + wxString(time);
}

// What the report prints for a field the unit reported without a value: the
// model's member then holds no value of this unit's.
const char* const not_reported = "not reported";

// A field's value as the report prints it: a code as its table's text, a
// number right-aligned in five places, a fuel level with one decimal.
wxString report_text(const remcal& cal, const SetupFieldInfo& entry)
{
    if (cal.reported_empty(entry))
        return not_reported;
    const int held = cal.setup_value(entry.field);
    switch (entry.value) {
    case FieldValue::code:
        return row_text(cal.*entry.choices, static_cast<unsigned char>(held));
    case FieldValue::number:
        return wxString::Format("%5d", held);
    case FieldValue::tens:
        return wxString::Format("%5d", held * 10);  // the model holds tens of pulses per gallon
    case FieldValue::tenths:
        return field_codec::tenths_text(held);
    }
    return wxString();
}

// The fields the report prints for the family, in the report's order.
std::vector<const SetupFieldInfo*> report_fields(UnitFamily family)
{
    return fields_in_order(
        [&](const SetupFieldInfo& entry) {
            return entry.report.row > 0 && (entry.report.family == UnitFamily::none || entry.report.family == family);
        },
        [](const SetupFieldInfo& entry) { return entry.report.row; });
}

}  // namespace

// The operator's part and serial numbers go into the table as typed. wxHTML
// ends lines only at blanks, so a long number without one would make the
// report wider than the page: a <wbr> between its characters lets it wrap
// inside its column instead.
wxString remcal::typed_html(const wxString& typed)
{
    wxString html;
    for (size_t i = 0; i < typed.length(); ++i) {
        // Never between the two halves of one character.
        const bool character_starts = !(is_low_surrogate(typed[i]) && i > 0 && is_high_surrogate(typed[i - 1]));
        if (i > 0 && character_starts && may_break_between(character_before(typed, i), character_at(typed, i)))
            html += "<wbr>";
        html += html_char(typed[i]);
    }
    return html;
}

// The label keeps to one line, so that a long value wraps in its own column
// rather than squeezing the labels.
wxString remcal::bld_html_cfg(const wxString& da_label, const wxString& da_data)
{
    return "<tr><td nowrap>" + da_label + "</td><td>" + da_data + "</td>\n";
}

wxString* remcal::get_config(wxString part_num, wxString serial_num) const
{
    auto report = new wxString("<HTML><HEAD><H2><p align=center>" + get_uType() +
                               " Configuration</p></H2></HEAD>\n<BODY>\n<FONT SIZE=4>\n<table>\n");
    if (unit_family == UnitFamily::none) {
        *report += "</table>Unknown unit type... Report generation aborted</BODY></HTML>\n";
        return report;
    }

    wxString& r = *report;
    r += bld_html_cfg("Part Number", typed_html(part_num));
    r += bld_html_cfg("Serial Number", typed_html(serial_num));
    for (const SetupFieldInfo* entry : report_fields(unit_family))
        r += bld_html_cfg(entry->report.label, report_text(*this, *entry));
    // Only the Tavmor probe is calibrated, whatever the unit's software; a
    // probe type reported without a value may be the Tavmor.
    if (row_text(OATTypes, OAT_type) == "Tavmor" || reported_empty(field_info(SetupField::OAT))) {
        const auto code = [this](SetupField field, unsigned char held) {
            return reported_empty(field_info(field)) ? wxString(not_reported) : wxString::Format("%02d", int{held});
        };
        r += bld_html_cfg("OAT Calibration", "A=" + code(SetupField::OAT_A, OAT_A_cal) + " B=" +
                                                 code(SetupField::OAT_B, OAT_B_cal) + " C=" +
                                                 code(SetupField::OAT_C, OAT_C_cal));
    }
    r += bld_html_cfg(".", " ");
    r += bld_html_cfg("Completed By:", "____________________");
    r += bld_html_cfg("Date:", report_time_now());
    r += "</table>\n</FONT>\n</BODY></HTML>\n";
    return report;
}
