#include "reply_dispatcher.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

#include "c_format.h"
#include "remcal.h"

namespace {

// The display changes of one reply, gathered under the model's lock and
// handed over after it is released.
class Changes {
public:
    void text(Show target, const wxString& text) { list.push_back(DisplayChange{target, text, 0}); }
    void number(Show target, int number) { list.push_back(DisplayChange{target, wxString(), number}); }
    void status(int field, const wxString& text) { list.push_back(DisplayChange{Show::status_text, text, field}); }
    void add(DisplayChange change) { list.push_back(std::move(change)); }
    void hand_to(LinkDisplay& display)
    {
        for (DisplayChange& change : list)
            display.show(std::move(change));
        list.clear();
    }

private:
    std::vector<DisplayChange> list;
};

// One live reading of the "diag" page and how it is shown.
struct LiveRow {
    Show target;
    float (*value)(const remcal&);
    int (remcal::*fault)() const;
    const char* format;
    bool is_float;
    const char* suffix;
};

template <typename Number>
float as_float(Number value)
{
    return static_cast<float>(value);
}

const LiveRow master_rows[] = {
    {Show::set_PALT, [](const remcal& c) { return as_float(c.get_PALT()); }, &remcal::get_PALT_fault, "%5d", false, " Feet"},
    {Show::set_IAS, [](const remcal& c) { return c.get_IAS(); }, &remcal::get_IAS_fault, "%4.1f", true, " Knots"},
    {Show::set_ADT, [](const remcal& c) { return c.get_ADTmp(); }, &remcal::get_ADTmp_fault, "%4.1f", true, " oC"},
    {Show::set_duty, [](const remcal& c) { return as_float(c.get_duty_cycle()); }, &remcal::get_duty_fault, "%3d", false, " %"},
};

const LiveRow master2_rows[] = {
    {Show::set_DALT, [](const remcal& c) { return as_float(c.get_DALT()); }, &remcal::get_DALT_fault, "%6d", false, " Feet"},
    {Show::set_VSP, [](const remcal& c) { return as_float(c.get_VSP()); }, &remcal::get_VSP_fault, "%6d", false, " Ft/min"},
    {Show::set_TAS, [](const remcal& c) { return c.get_TAS(); }, &remcal::get_TAS_fault, "%3d", false, " Knots"},
    {Show::set_MACH, [](const remcal& c) { return c.get_MACH(); }, &remcal::get_MACH_fault, "%4.3f", true, " "},
    {Show::set_OAT_text, [](const remcal& c) { return c.get_OAT(); }, &remcal::get_OAT_fault, "%5.1f", true, " oC"},
    {Show::set_TAT, [](const remcal& c) { return c.get_TAT(); }, &remcal::get_TAT_fault, "%5.1f", true, " oC"},
};

// The third group up to BALT; B-P and BARO follow.
const LiveRow master3_rows[] = {
    {Show::set_LFF, [](const remcal& c) { return c.get_LGPH(); }, &remcal::get_LGPH_fault, "%6.1f", true, " gal/hr"},
    {Show::set_RFF, [](const remcal& c) { return c.get_RGPH(); }, &remcal::get_RGPH_fault, "%6.1f", true, " gal/hr"},
    {Show::set_LKF, [](const remcal& c) { return as_float(c.get_master_LKF()); }, &remcal::get_mLKF_fault, "%6d", false, " ppg"},
    {Show::set_RKF, [](const remcal& c) { return as_float(c.get_master_RKF()); }, &remcal::get_mRKF_fault, "%6d", false, " ppg"},
    {Show::set_HDG, [](const remcal& c) { return c.get_hdg(); }, &remcal::get_MHdg_fault, "%5.1f", true, " o"},
    {Show::set_BALT, [](const remcal& c) { return as_float(c.get_BALT()); }, &remcal::get_BALT_fault, "%5d", false, " Feet"},
};

const LiveRow baro_row = {Show::set_BARO, [](const remcal& c) { return c.get_baro(); }, &remcal::get_baro_fault,
                          "%5.2f", true, " In Hg"};

void show_live_rows(const remcal& cal, const LiveRow* first, const LiveRow* last, Changes& out)
{
    for (const LiveRow* row = first; row != last; ++row)
        out.text(row->target,
                 live_reading_text(cal, (cal.*(row->fault))(), row->value(cal), row->is_float, row->format, row->suffix));
}

// An input reading without a fault code: a bare number, six places wide.
struct InputRow {
    Show target;
    long (*value)(const remcal&);
};

const InputRow analog_rows[] = {
    {Show::set_OATv, [](const remcal& c) -> long { return c.get_OATv(); }},
    {Show::set_TPCv, [](const remcal& c) -> long { return c.get_TPCv(); }},
    {Show::set_TP1v, [](const remcal& c) -> long { return c.get_TP1v(); }},
    {Show::set_OXv, [](const remcal& c) -> long { return c.get_OXv(); }},
    {Show::set_OYv, [](const remcal& c) -> long { return c.get_OYv(); }},
    {Show::set_ADSTv, [](const remcal& c) -> long { return c.get_ADSTv(); }},
    {Show::set_5Vv, [](const remcal& c) -> long { return c.get_5Vv(); }},
    {Show::set_GNDv, [](const remcal& c) -> long { return c.get_GNDv(); }},
};

const InputRow frequency_rows[] = {
    {Show::set_LFFf, [](const remcal& c) { return c.get_LFFf(); }},
    {Show::set_RFFf, [](const remcal& c) { return c.get_RFFf(); }},
    {Show::set_PALTf, [](const remcal& c) { return c.get_PALTf(); }},
    {Show::set_IASf, [](const remcal& c) { return c.get_IASf(); }},
};

template <std::size_t N>
void show_input_rows(const remcal& cal, const InputRow (&rows)[N], Changes& out)
{
    for (const InputRow& row : rows)
        out.text(row.target, c_format("%6ld", row.value(cal)));
}

// The fraction dropped, toward zero; a value beyond int's range (which no
// field of the unit can carry) stops at its end rather than being undefined.
int whole_part(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// The form's value of a field as the model holds it. A field whose last
// reply did not convert is not the unit's value: the form shows nothing.
DisplayChange field_change(const remcal& cal, const SetupFieldInfo& entry)
{
    const bool unread = (cal.unread_fields(entry.reply.block) & field_bit(entry)) != 0;
    if (!unread)
        return field_value_change(entry.field, cal.setup_value(entry.field));
    if (entry.value == FieldValue::code)
        return field_choice_change(entry.field, -1);
    return field_text_change(entry.field, wxString());
}

// The form's fields that a reply of `block` fills, in the table's order,
// then those it shows again from another block.
void fill_form(const remcal& cal, SetupBlock block, Changes& out)
{
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (entry->reply.block == block && entry->form.box != FormBox::none)
            out.add(field_change(cal, *entry));
    }
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        if (entry->shown_again_after == block && entry->form.box != FormBox::none)
            out.add(field_change(cal, *entry));
    }
}

// What a kind of reply does with a line it recognises: decodes it (false
// when the model refused it, with the text to show for that in `refusal`),
// then, when it was taken, shows what it decoded.
struct ReplyKind {
    const char* prefix;  // null: a version line of one of the families
    bool (*decode)(remcal&, const wxString& line, wxString* refusal);  // null: nothing to decode
    void (*show_decoded)(const remcal&, const wxString& line, Changes&);
    Show raw_row;            // the "list" row that shows the line; Show::status_text for none
    bool raw_row_if_taken;   // the row shows only a line the model took
    const char* got_name;    // status field 0 says "Got <name>" or the refusal; null: nothing
    bool has_flag;
    SerialThread::MessageType flag;
};

template <bool (remcal::*parse)(const wxString&)>
bool parsed(remcal& cal, const wxString& line, wxString*)
{
    return (cal.*parse)(line);
}

template <SetupBlock block>
bool setup_parsed(remcal& cal, const wxString& line, wxString* refusal)
{
    bool (remcal::*const parsers[])(const wxString&) = {&remcal::parse_setup, &remcal::parse_setup2,
                                                        &remcal::parse_setupD};
    *refusal = wxString(block_info(block).name) + " parse fail";
    return (cal.*parsers[block])(line);
}

template <SetupBlock block>
void setup_shown(const remcal& cal, const wxString&, Changes& out)
{
    fill_form(cal, block, out);
}

bool version_parsed(remcal& cal, const wxString& line, wxString* refusal)
{
    *refusal = cal.parse_ver(line);
    return refusal->StartsWith("OK");
}

void version_shown(const remcal& cal, const wxString&, Changes& out)
{
    out.status(2, "Product: " + cal.get_uType());
    out.status(3, "Sw:" + cal.get_uSWVer() + " " + cal.get_uSWDat());
    out.number(Show::set_unit_type, cal.get_unit_family() == UnitFamily::mavrodek ? 1 : 0);
    out.number(Show::fit_form,
               form_offer(cal.get_unit_family(), cal.get_unit_sw_seq(), cal.get_unit_sw_rev(), cal.has_OAT_cal));
}

void master3_shown(const remcal& cal, const wxString&, Changes& out)
{
    show_live_rows(cal, std::begin(master3_rows), std::end(master3_rows), out);
    // B-P: baro-corrected minus pressure altitude, unless either is faulty.
    const int fault = std::max(cal.get_PALT_fault(), cal.get_BALT_fault());
    out.text(Show::set_BnP, fault >= 0 ? cal.get_fault_str(fault)
                                       : c_format("%5lld Feet", static_cast<long long>(cal.get_BALT()) - cal.get_PALT()));
    show_live_rows(cal, &baro_row, &baro_row + 1, out);
}

constexpr Show no_row = Show::status_text;
using MT = SerialThread::MessageType;

// Tested in this order; the first whose beginning the line has acts on it.
const ReplyKind reply_kinds[] = {
    {"~ONLINE", nullptr, nullptr, Show::set_online, false, nullptr, true, MT::msg_ONLINE},
    {"~MASTER,", parsed<&remcal::parse_master>,
     [](const remcal& c, const wxString&, Changes& out) {
         show_live_rows(c, std::begin(master_rows), std::end(master_rows), out);
     },
     Show::set_master1, false, nullptr, false, MT::msg_ONLINE},
    {"~MASTER2,", parsed<&remcal::parse_master2>,
     [](const remcal& c, const wxString&, Changes& out) {
         show_live_rows(c, std::begin(master2_rows), std::end(master2_rows), out);
     },
     Show::set_master2, false, nullptr, false, MT::msg_ONLINE},
    {"~MASTER3,", parsed<&remcal::parse_master3>, master3_shown, Show::set_master3, false, nullptr, false,
     MT::msg_ONLINE},
    {"~ANALOG,", parsed<&remcal::parse_analog>,
     [](const remcal& c, const wxString&, Changes& out) { show_input_rows(c, analog_rows, out); }, Show::set_analog,
     false, nullptr, false, MT::msg_ONLINE},
    {"~DIGITAL,", parsed<&remcal::parse_digital>,
     [](const remcal& c, const wxString&, Changes& out) {
         show_input_rows(c, frequency_rows, out);
         out.text(Show::set_switch_d, c.get_switch_d());
         out.text(Show::set_gain_d, c.get_gain_d());
     },
     Show::set_digital, false, nullptr, false, MT::msg_ONLINE},
    {"~WRITING TO EE", nullptr, nullptr, no_row, false, nullptr, true, MT::msg_WRITING},
    {"~WRITTEN", nullptr, nullptr, Show::set_written, false, nullptr, true, MT::msg_WRITTEN},
    // A version line is shown only once the model took it; its flag goes up
    // either way.
    {nullptr, version_parsed, version_shown, Show::set_ver, true, "Version", true, MT::msg_VERSION},
    {"~ERROR", nullptr, nullptr, Show::set_error, false, nullptr, true, MT::msg_ERROR},
    {"~700KHz", nullptr, nullptr, Show::set_freq, false, nullptr, false, MT::msg_ONLINE},
    // A block that did not parse still raises its flag: the query and the
    // connect sequence go on.
    {block_info(block_SETUP).reply_prefix, setup_parsed<block_SETUP>, setup_shown<block_SETUP>, Show::set_setup,
     false, block_info(block_SETUP).name, true, block_info(block_SETUP).reply_flag},
    {block_info(block_SETUP2).reply_prefix, setup_parsed<block_SETUP2>, setup_shown<block_SETUP2>,
     Show::set_setup2, false, block_info(block_SETUP2).name, true, block_info(block_SETUP2).reply_flag},
    {block_info(block_SETUPD).reply_prefix, setup_parsed<block_SETUPD>, setup_shown<block_SETUPD>,
     Show::set_setupD, false, block_info(block_SETUPD).name, true, block_info(block_SETUPD).reply_flag},
};

const ReplyKind* kind_of(const wxString& line)
{
    for (const ReplyKind& kind : reply_kinds) {
        if (kind.prefix == nullptr ? family_of_version_line(line) != UnitFamily::none : line.StartsWith(kind.prefix))
            return &kind;
    }
    return nullptr;
}

}  // namespace

wxString live_reading_text(const remcal& cal, int fault, float value, bool is_float, const wxString& format,
                           const wxString& suffix)
{
    if (fault >= 0)
        return cal.get_fault_str(fault);
    if (is_float)
        return c_format_double(format, static_cast<double>(value)) + suffix;
    return c_format_int(format, whole_part(value)) + suffix;
}

namespace {

// The setup block whose reply raises `flag`; setup_block_count for none.
SetupBlock block_of_flag(SerialThread::MessageType flag)
{
    for (int block = 0; block < setup_block_count; ++block) {
        if (block_info(SetupBlock(block)).reply_flag == flag)
            return SetupBlock(block);
    }
    return setup_block_count;
}

// The replies a check of the unit gathers: its version and its setup blocks.
bool answers_a_check(const ReplyKind& kind)
{
    return kind.has_flag && (kind.flag == MT::msg_VERSION || block_of_flag(kind.flag) != setup_block_count);
}

}  // namespace

ReplyDispatcher::Outcome ReplyDispatcher::dispatch(const wxString& line)
{
    Outcome outcome;
    const ReplyKind* kind = kind_of(line);
    if (kind == nullptr)
        return outcome;
    outcome.recognised = true;
    outcome.has_flag = kind->has_flag;
    outcome.flag = kind->flag;
    outcome.accepted = true;

    Changes out;
    bool quietly = false;
    if (answers_a_check(*kind)) {
        wxMutexLocker lock(cal.get_mutex());
        const UnitOnLine::Routed routed = unit.route(kind->flag, line);
        outcome.raise_flag = routed.raise_flag;
        outcome.adopt = routed.adopt;
        if (routed.use == UnitOnLine::Use::gathered || routed.use == UnitOnLine::Use::dropped) {
            outcome.accepted = false;
            outcome.gathered = true;
            return outcome;
        }
        // A block read again behind a round's writes: the form keeps the
        // operator's edits.
        quietly = routed.use == UnitOnLine::Use::take_quietly;
    }
    if (kind->raw_row != no_row && !kind->raw_row_if_taken)
        out.text(kind->raw_row, line);
    if (kind->decode != nullptr) {
        wxMutexLocker lock(cal.get_mutex());
        const UnitAnswers before = cal.answers();
        wxString refusal;
        outcome.accepted = kind->decode(cal, line, &refusal);
        if (outcome.accepted && quietly) {
            if (kind->got_name != nullptr)
                out.status(0, wxString("Got ") + kind->got_name);
        } else if (outcome.accepted) {
            // A version line of another unit: the setup the model and the
            // form hold is not this unit's.
            if (kind->flag == MT::msg_VERSION && before.has_identity() && !same_identity(before, cal.answers())) {
                cal.forget_setup();
                for (int block = 0; block < setup_block_count; ++block)
                    fill_form(cal, SetupBlock(block), out);
            }
            if (kind->raw_row_if_taken)
                out.text(kind->raw_row, line);
            kind->show_decoded(cal, line, out);
            if (kind->got_name != nullptr)
                out.status(0, wxString("Got ") + kind->got_name);
        } else if (kind->got_name != nullptr) {
            if (kind->flag == MT::msg_VERSION) {
                // Whatever the status line named before, the unit now on the
                // line is not known.
                out.status(2, "Product: unknown");
                out.status(3, "version line not understood");
            }
            out.status(0, refusal);
        }
        if (answers_a_check(*kind))
            tell_unit_what_model_holds();
    }
    out.hand_to(display);
    return outcome;
}

void ReplyDispatcher::tell_unit_what_model_holds()
{
    bool read[setup_block_count];
    for (int block = 0; block < setup_block_count; ++block)
        read[block] = cal.setup_block_read(SetupBlock(block));
    unit.model_holds(cal.answers(), cal.has_OAT_cal, read);
}

// What decodes shows what it decoded, and only what decodes has a status
// or a row that waits for the model's word.
bool ReplyDispatcher::every_reply_kind_complete()
{
    for (const ReplyKind& kind : reply_kinds) {
        const bool decodes = kind.decode != nullptr;
        if (decodes != (kind.show_decoded != nullptr))
            return false;
        if (!decodes && (kind.got_name != nullptr || kind.raw_row_if_taken))
            return false;
        if (kind.raw_row == no_row && kind.raw_row_if_taken)
            return false;
    }
    return true;
}

void ReplyDispatcher::forget_setup()
{
    Changes out;
    {
        wxMutexLocker lock(cal.get_mutex());
        cal.forget_setup();
        tell_unit_what_model_holds();
        for (int block = 0; block < setup_block_count; ++block)
            fill_form(cal, SetupBlock(block), out);  // every field blank: none is held from the unit now on the line
    }
    out.hand_to(display);
}

void ReplyDispatcher::show_held_setup()
{
    Changes out;
    {
        wxMutexLocker lock(cal.get_mutex());
        for (int block = 0; block < setup_block_count; ++block)
            fill_form(cal, SetupBlock(block), out);
    }
    out.hand_to(display);
}
