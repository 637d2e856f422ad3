#include "reply_dispatcher.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "c_format.h"
#include "live_readings.h"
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

// The readings a live line brings, in the order the page shows them (B-P
// between BALT and BARO).
void show_live_line(const remcal& cal, LiveLine line, Changes& out)
{
    for (std::size_t i = 0; i < live_reading_count; ++i) {
        const LiveReadingInfo& reading = live_reading(i);
        if (reading.line == line)
            out.text(reading.target, reading_page_text(cal, reading));
    }
}

template <LiveLine line>
void live_shown(const remcal& cal, const wxString&, Changes& out)
{
    show_live_line(cal, line, out);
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

constexpr Show no_row = Show::status_text;
using MT = SerialThread::MessageType;

// Tested in this order; the first whose beginning the line has acts on it.
const ReplyKind reply_kinds[] = {
    {"~ONLINE", nullptr, nullptr, Show::set_online, false, nullptr, true, MT::msg_ONLINE},
    {"~MASTER,", parsed<&remcal::parse_master>, live_shown<LiveLine::master>, Show::set_master1, false, nullptr,
     false, MT::msg_ONLINE},
    {"~MASTER2,", parsed<&remcal::parse_master2>, live_shown<LiveLine::master2>, Show::set_master2, false, nullptr,
     false, MT::msg_ONLINE},
    {"~MASTER3,", parsed<&remcal::parse_master3>, live_shown<LiveLine::master3>, Show::set_master3, false, nullptr,
     false, MT::msg_ONLINE},
    {"~ANALOG,", parsed<&remcal::parse_analog>, live_shown<LiveLine::analog>, Show::set_analog, false, nullptr,
     false, MT::msg_ONLINE},
    {"~DIGITAL,", parsed<&remcal::parse_digital>, live_shown<LiveLine::digital>, Show::set_digital, false,
     nullptr, false, MT::msg_ONLINE},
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
    return c_format_int(format, truncated_reading(value)) + suffix;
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
