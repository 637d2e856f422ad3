/*
 * Holds two constant tables and the functions that read them. One table gives each live reading
 * its getters, format and texts; the other ties a raw row to the model's parser for that line. A
 * received line goes from its row to a LiveLine, then through the parser into the model, and
 * reading_page_text later takes the values out again by way of the first table. Both tables are
 * indexed by enum position, so the order of their entries matters as much as their content.
 */
#include "live_readings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "c_format.h"
#include "remcal.h"
#include "reply_dispatcher.h"

namespace {

// Gives the whole-number getters the float return type that the table's `value` pointer needs. A
// float holds whole numbers exactly up to 16,777,216; beyond that they may be rounded.
template <typename Number>
float as_float(Number value)
{
    return static_cast<float>(value);
}

constexpr LiveLine M1 = LiveLine::master;
constexpr LiveLine M2 = LiveLine::master2;
constexpr LiveLine M3 = LiveLine::master3;
constexpr LiveLine AN = LiveLine::analog;
constexpr LiveLine DI = LiveLine::digital;

// An input reading without a fault code: a bare number, six places wide.
#define QUORVEX_INPUT(target, line, caption, tail, getter)                                              \
    {                                                                                                   \
        target, line, caption, tail, [](const remcal& c) { return as_float(c.getter()); }, nullptr, "%6d", \
            false, "", nullptr                                                                          \
    }

// An entry's index must equal live_reading_index of its target, since readings are looked up by
// place alone. The lambdas capture nothing, which lets them become plain function pointers. B-P
// subtracts in long long so that two extreme altitudes cannot overflow int, and its fault is the
// larger of the two codes: -1 and 3 give 3, so one faulty altitude is enough.
const LiveReadingInfo readings[] = {
    {Show::set_PALT, M1, " PALT:  ", "", [](const remcal& c) { return as_float(c.get_PALT()); },
     [](const remcal& c) { return c.get_PALT_fault(); }, "%5d", false, " Feet", nullptr},
    {Show::set_IAS, M1, "  IAS:  ", "", [](const remcal& c) { return c.get_IAS(); },
     [](const remcal& c) { return c.get_IAS_fault(); }, "%4.1f", true, " Knots", nullptr},
    {Show::set_ADT, M1, "ADTmp:   ", "", [](const remcal& c) { return c.get_ADTmp(); },
     [](const remcal& c) { return c.get_ADTmp_fault(); }, "%4.1f", true, " oC", nullptr},
    {Show::set_duty, M1, " Duty:    ", "", [](const remcal& c) { return as_float(c.get_duty_cycle()); },
     [](const remcal& c) { return c.get_duty_fault(); }, "%3d", false, " %", nullptr},
    {Show::set_DALT, M2, " DALT:  ", "", [](const remcal& c) { return as_float(c.get_DALT()); },
     [](const remcal& c) { return c.get_DALT_fault(); }, "%6d", false, " Feet", nullptr},
    {Show::set_VSP, M2, "  VSP: ", "", [](const remcal& c) { return as_float(c.get_VSP()); },
     [](const remcal& c) { return c.get_VSP_fault(); }, "%6d", false, " Ft/min", nullptr},
    {Show::set_TAS, M2, "  TAS:  ", "", [](const remcal& c) { return c.get_TAS(); },
     [](const remcal& c) { return c.get_TAS_fault(); }, "%3d", false, " Knots", nullptr},
    {Show::set_MACH, M2, " MACH:  ", "", [](const remcal& c) { return c.get_MACH(); },
     [](const remcal& c) { return c.get_MACH_fault(); }, "%4.3f", true, " ", nullptr},
    {Show::set_OAT_text, M2, "  OAT:  ", "", [](const remcal& c) { return c.get_OAT(); },
     [](const remcal& c) { return c.get_OAT_fault(); }, "%5.1f", true, " oC", nullptr},
    {Show::set_TAT, M2, "  TAT:  ", "", [](const remcal& c) { return c.get_TAT(); },
     [](const remcal& c) { return c.get_TAT_fault(); }, "%5.1f", true, " oC", nullptr},
    {Show::set_LFF, M3, "L. FF: ", "", [](const remcal& c) { return c.get_LGPH(); },
     [](const remcal& c) { return c.get_LGPH_fault(); }, "%6.1f", true, " gal/hr", nullptr},
    {Show::set_RFF, M3, "R. FF: ", "", [](const remcal& c) { return c.get_RGPH(); },
     [](const remcal& c) { return c.get_RGPH_fault(); }, "%6.1f", true, " gal/hr", nullptr},
    {Show::set_LKF, M3, "L. KF: ", "", [](const remcal& c) { return as_float(c.get_master_LKF()); },
     [](const remcal& c) { return c.get_mLKF_fault(); }, "%6d", false, " ppg", nullptr},
    {Show::set_RKF, M3, "R. KF: ", "", [](const remcal& c) { return as_float(c.get_master_RKF()); },
     [](const remcal& c) { return c.get_mRKF_fault(); }, "%6d", false, " ppg", nullptr},
    {Show::set_HDG, M3, "M.Hdg:  ", "", [](const remcal& c) { return c.get_hdg(); },
     [](const remcal& c) { return c.get_MHdg_fault(); }, "%5.1f", true, " o", nullptr},
    {Show::set_BALT, M3, " BALT:  ", "", [](const remcal& c) { return as_float(c.get_BALT()); },
     [](const remcal& c) { return c.get_BALT_fault(); }, "%5d", false, " Feet", nullptr},
    // B-P: baro-corrected minus pressure altitude, unless either is faulty.
    {Show::set_BnP, M3, " B-P :  ", "",
     [](const remcal& c) { return as_float(static_cast<long long>(c.get_BALT()) - c.get_PALT()); },
     [](const remcal& c) { return std::max(c.get_PALT_fault(), c.get_BALT_fault()); }, "%5d", false, " Feet",
     nullptr},
    {Show::set_BARO, M3, " BARO:  ", "", [](const remcal& c) { return c.get_baro(); },
     [](const remcal& c) { return c.get_baro_fault(); }, "%5.2f", true, " In Hg", nullptr},
    QUORVEX_INPUT(Show::set_OATv, AN, "(OAT) S1: ", " mv", get_OATv),
    QUORVEX_INPUT(Show::set_TPCv, AN, "(TPC) S2: ", " mv", get_TPCv),
    QUORVEX_INPUT(Show::set_TP1v, AN, "(TP1) S3: ", " mv", get_TP1v),
    QUORVEX_INPUT(Show::set_OXv, AN, "(OX)  S4: ", " mv", get_OXv),
    QUORVEX_INPUT(Show::set_OYv, AN, "(OY)  S5: ", " mv", get_OYv),
    QUORVEX_INPUT(Show::set_ADSTv, AN, "(ADST)S6: ", " mv", get_ADSTv),
    QUORVEX_INPUT(Show::set_5Vv, AN, "(5V)  S7: ", " mv", get_5Vv),
    QUORVEX_INPUT(Show::set_GNDv, AN, "(GND) S8: ", " mv", get_GNDv),
    QUORVEX_INPUT(Show::set_LFFf, DI, " L. Flow: ", " Hz", get_LFFf),
    QUORVEX_INPUT(Show::set_RFFf, DI, " R. Flow: ", " Hz", get_RFFf),
    QUORVEX_INPUT(Show::set_PALTf, DI, "Altitude: ", " Hz", get_PALTf),
    QUORVEX_INPUT(Show::set_IASf, DI, "Airspeed: ", " Hz", get_IASf),
    {Show::set_switch_d, DI, "Switches:   ", "   ", nullptr, nullptr, nullptr, false, "",
     [](const remcal& c) { return c.get_switch_d(); }},
    {Show::set_gain_d, DI, "P&I Gain: ", "   ", nullptr, nullptr, nullptr, false, "",
     [](const remcal& c) { return c.get_gain_d(); }},
};
#undef QUORVEX_INPUT

// Catches a missing or surplus entry at build time, but not two swapped ones;
// every_live_reading_in_place checks the order.
static_assert(std::size(readings) == live_reading_count, "one entry per live reading");

struct LineKind {
    Show raw_row;
    bool (remcal::*parse)(const wxString&);
};

// The index is the LiveLine value: live_line_of_row casts an index to the enum and parse_live_line
// casts it back. An entry out of place would hand a line to another line's parser.
const LineKind line_kinds[] = {
    {Show::set_master1, &remcal::parse_master}, {Show::set_master2, &remcal::parse_master2},
    {Show::set_master3, &remcal::parse_master3}, {Show::set_analog, &remcal::parse_analog},
    {Show::set_digital, &remcal::parse_digital},
};
static_assert(std::size(line_kinds) == live_line_count, "one entry per live line, in their order");

}  // namespace

LiveLine live_line_of_row(Show raw_row)
{
    for (std::size_t i = 0; i < std::size(line_kinds); ++i) {
        if (line_kinds[i].raw_row == raw_row)
            return static_cast<LiveLine>(i);
    }
    return LiveLine::count;
}

bool parse_live_line(remcal& cal, LiveLine kind, const wxString& line)
{
    // LiveLine::count is what live_line_of_row returns for a row that is no live line; refusing it
    // here keeps the index inside the table.
    if (kind >= LiveLine::count)
        return false;
    return (cal.*line_kinds[static_cast<std::size_t>(kind)].parse)(line);
}

const std::vector<std::size_t>& diag_page_order()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The list starts 0, 4, 15, 17, 16: PALT, DALT, BALT, BARO, B-P. An air or fuel
    // reading added to the table must be added to air_fuel too, or it is left out of the page
    // order.
    static const std::vector<std::size_t> order = [] {
        // The air and fuel readings in the page's rows; the inputs' rows
        // are in the table's order.
        const Show air_fuel[] = {Show::set_PALT, Show::set_DALT, Show::set_BALT, Show::set_BARO, Show::set_BnP,
                                 Show::set_VSP,  Show::set_IAS,  Show::set_TAS,  Show::set_MACH, Show::set_OAT_text,
                                 Show::set_TAT,  Show::set_HDG,  Show::set_ADT,  Show::set_duty, Show::set_LFF,
                                 Show::set_RFF,  Show::set_LKF,  Show::set_RKF};
        std::vector<std::size_t> places;
        for (const Show target : air_fuel)
            places.push_back(static_cast<std::size_t>(live_reading_index(target)));
        for (std::size_t i = 0; i < live_reading_count; ++i) {
            // Relies on analog and digital being the last two lines in LiveLine; their readings
            // take places 18 to 31.
            if (live_reading(i).line >= LiveLine::analog)
                places.push_back(i);
        }
        return places;
    }();
    return order;
}

const LiveReadingInfo& live_reading(std::size_t index)
{
    // An index past the end gives the last entry, the gains, rather than reading outside the
    // table. That includes a -1 from live_reading_index cast to size_t.
    return readings[std::min(index, std::size(readings) - 1)];
}

bool every_live_reading_in_place()
{
    for (std::size_t i = 0; i < std::size(readings); ++i) {
        const LiveReadingInfo& reading = readings[i];
        if (live_reading_index(reading.target) != static_cast<int>(i) || reading.caption == nullptr ||
            reading.tail == nullptr || reading.suffix == nullptr)
            return false;
        // The equality holds when an entry has both a number getter and a text getter, or neither;
        // exactly one must be set. A number also needs its format.
        if (reading.is_number() == (reading.text != nullptr) || (reading.is_number() && reading.format == nullptr))
            return false;
        // A line's readings follow one another, the lines in their order.
        if (i > 0 && reading.line < readings[i - 1].line)
            return false;
    }
    return true;
}

namespace {

// Leading and trailing blanks off, inner runs of blanks made one.
wxString squeezed(const wxString& text)
{
    wxString out;
    bool blank = false;
    for (const wxUniChar ch : text) {
        if (ch == ' ') {
            blank = true;
            continue;
        }
        // A blank is written only once a further character follows, so trailing ones are dropped,
        // and the test for an empty result drops the leading ones.
        if (blank && !out.empty())
            out << ' ';
        blank = false;
        out << ch;
    }
    return out;
}

}  // namespace

int truncated_reading(float value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^31 because INT_MAX itself has no exact float; the largest float below it,
    // 2147483520, still converts. Casting a value outside int's range would be undefined, as would
    // casting NaN, which gives 0 above.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// Turning the colon into a blank lets squeezed() remove it with the padding: " B-P :  " becomes
// "B-P", and "(5V)  S7: " becomes "(5V) S7".
wxString reading_name(const LiveReadingInfo& reading)
{
    wxString caption(reading.caption);
    caption.Replace(":", " ");
    // "(ADST)S6" reads as the others do: "(ADST) S6".
    caption.Replace(")", ") ");
    return squeezed(caption);
}

wxString reading_unit(const LiveReadingInfo& reading)
{
    // Number readings carry their unit in the suffix and the inputs in the tail, so joining both
    // serves either kind: "" and " mv" give "mv". The lone blank after MACH squeezes to nothing.
    return squeezed(wxString(reading.suffix) + reading.tail);
}

wxString reading_value_text(const LiveReadingInfo& reading, float value)
{
    // Text readings have a null format, so they must leave before the formatting.
    if (!reading.is_number())
        return wxString();
    // With "%6d", 12500.7 is cut to 12500 and padded to six places, then squeezed to "12500". TAS
    // has a float getter but a whole-number format, so it too loses its fraction here.
    const wxString text = reading.is_float ? c_format_double(reading.format, static_cast<double>(value))
                                           : c_format_int(reading.format, truncated_reading(value));
    return squeezed(text);
}

wxString recorded_fault_text(const remcal& texts, int code)
{
    const wxString text = texts.get_fault_str(code);
    // Compares with the model's own text for code 0 instead of a fixed word, so the test follows
    // that table if its wording changes.
    if (code > 0 && text == texts.get_fault_str(0))
        return wxString::Format("%s %d", text, code);
    return text;
}

wxString reading_page_text(const remcal& cal, const LiveReadingInfo& reading)
{
    if (!reading.is_number())
        return reading.text(cal);
    // A reading without a fault getter passes -1, which means no fault, as a code of 0 or more
    // would replace the value. The tail is not passed on, so an input's text comes back without
    // its " mv".
    return live_reading_text(cal, reading.fault != nullptr ? reading.fault(cal) : -1, reading.value(cal),
                             reading.is_float, reading.format, reading.suffix);
}
