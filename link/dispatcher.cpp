// The reply dispatcher: recognises each received line by its beginning,
// has the model decode it, and turns the decoded values into display changes
// and reply flags.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "c_format.h"
#include "field_codec.h"
#include "remcal.h"
#include "serial.h"

namespace {

// One live reading of the "diag" page and how it is shown.
struct LiveRow {
    Show target;
    float (*value)(const remcal&);
    // A code of 0 or more is a fault, shown in place of the value; a negative one means the
    // reading is good.
    int (remcal::*fault)() const;
    // Must agree with is_float: an 'f' conversion when it is true, a 'd' conversion when false,
    // because update_GUI passes a double or an int accordingly.
    const char* format;
    bool is_float;
    const char* suffix;
};

// Lets whole-number readings share LiveRow's float accessor. A float holds whole numbers exactly
// up to 16,777,216; beyond that the shown digits may be rounded.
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

// TAS is a float in the model but has is_float false, so its fraction is dropped and not rounded:
// 142.9 shows as 142.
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

// The fraction dropped, toward zero; a value beyond int's range (which no
// field of the unit can carry) stops at its end rather than being undefined.
int whole_part(float value)
{
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    // The bound is 2^31, which a float holds exactly, while INT_MAX would round up to it; hence >=
    // and not >.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// The display changes of one reply, gathered under the model's lock and
// handed over after it is released.
class Changes {
public:
    void text(Show target, const wxString& text) { list.push_back(DisplayChange{target, text, 0}); }
    void choice(Show target, int entry) { list.push_back(DisplayChange{target, wxString(), entry}); }
    // The entry number carries the status field here, not a choice.
    void status(int field, const wxString& text) { list.push_back(DisplayChange{Show::status_text, text, field}); }
    // Leaves the list empty, so a second call shows nothing twice. proc_line relies on this: some
    // branches hand over early, before raising a flag, and the common call at its end then has
    // nothing left to do.
    void hand_to(LinkDisplay* display)
    {
        for (DisplayChange& change : list)
            display->show(std::move(change));
        list.clear();
    }

private:
    std::vector<DisplayChange> list;
};

// The fields of a block whose last reply did not convert: the form shows
// nothing there, since what it held is not the unit's value.
class BlockFields {
public:
    // The mask of missed fields is read once, here, so the object must be made after the block was
    // parsed or forgotten, with the model's lock held.
    BlockFields(const remcal& cal, remcal::SetupBlock block, Changes& changes)
        : missed(cal.unread_fields(block)), out(changes)
    {
    }
    void text(int field, Show target, const wxString& value)
    {
        out.text(target, is_missed(field) ? wxString() : value);
    }
    void choice(int field, Show target, int entry) { out.choice(target, is_missed(field) ? -1 : entry); }

private:
    // Fields count from 1 and the mask's bits from 0: field 3 is bit 2, so a mask of 4 blanks
    // field 3 alone.
    bool is_missed(int field) const { return ((missed >> (field - 1)) & 1u) != 0; }
    unsigned missed;
    Changes& out;
};

// Runs with the model's lock held and only gathers changes. The number given first in each call is
// the field's place in the reply's block, which picks its bit in the missed mask; a wrong number
// would blank the wrong field.
void fill_setup(const remcal& cal, Changes& out)
{
    BlockFields setup(cal, remcal::block_SETUP, out);
    // The literal 0 after %d does the multiplying by ten: a factor of 1234 is shown as 12340.
    setup.text(4, Show::set_LKFac, c_format("%d0", cal.getKFactor(0)));  // the unit keeps tens of pulses
    setup.text(5, Show::set_RKFac, c_format("%d0", cal.getKFactor(1)));
    setup.text(6, Show::set_LOff, c_format("%d", cal.getOffset(0)));
    setup.text(7, Show::set_ROff, c_format("%d", cal.getOffset(1)));
    setup.choice(1, Show::set_lorIn, cal.getNavIn());
    setup.choice(2, Show::set_lorOut, cal.getNavOut());
    setup.choice(3, Show::set_lorBaud, cal.getBaud());
    setup.choice(10, Show::set_SSEC, cal.getSSEC());
    setup.choice(9, Show::set_engines, cal.getTwin());
    setup.choice(8, Show::set_fuelUnit, cal.getFuelUnits());
    // The fuel system travels in the second block.
    BlockFields(cal, remcal::block_SETUP2, out).choice(2, Show::set_fuelSys, cal.getCarburated());
}

void fill_setup2(const remcal& cal, Changes& out)
{
    BlockFields setup2(cal, remcal::block_SETUP2, out);
    setup2.choice(1, Show::set_altim, cal.getAltim());
    setup2.choice(2, Show::set_fuelSys, cal.getCarburated());
    setup2.choice(3, Show::set_OAT_choice, cal.getOAT());
    setup2.choice(4, Show::set_ABC, cal.getABC());
    setup2.choice(5, Show::set_fuelDelay, cal.getFuelDelay());
    setup2.choice(6, Show::set_SSM, cal.getSSM());
    setup2.choice(7, Show::set_OAT_A, cal.getOAT_A());
    setup2.choice(8, Show::set_OAT_B, cal.getOAT_B());
    setup2.choice(9, Show::set_OAT_C, cal.getOAT_C());
}

void fill_setupD(const remcal& cal, Changes& out)
{
    BlockFields setupD(cal, remcal::block_SETUPD, out);
    setupD.choice(1, Show::set_endur, cal.getEndur());
    setupD.choice(4, Show::set_baro, cal.getBaro());
    setupD.text(3, Show::set_fuelFull, field_codec::tenths_text(cal.getFuelFull()));
    setupD.text(2, Show::set_fuelLow, field_codec::tenths_text(cal.getFuelLow()));
}

// The three setup blocks: the raw line's row, the parser, the form fields
// filled from an accepted block, the name in the status texts, the flag.
struct SetupReply {
    // The '=' belongs to the prefix: without it "~SETUP" would also match the SETUP2 and SETUPD
    // lines, and the order of the table would matter.
    const char* prefix;
    Show raw_row;
    bool (remcal::*parse)(const wxString&);
    void (*fill_form)(const remcal&, Changes&);
    const char* name;
    SerialThread::MessageType type;
};

const SetupReply setup_replies[] = {
    {"~SETUP=", Show::set_setup, &remcal::parse_setup, fill_setup, "SETUP", SerialThread::msg_SETUP},
    {"~SETUP2=", Show::set_setup2, &remcal::parse_setup2, fill_setup2, "SETUP2", SerialThread::msg_SETUP2},
    {"~SETUPD=", Show::set_setupD, &remcal::parse_setupD, fill_setupD, "SETUPD", SerialThread::msg_SETUPD},
};

// Gives an entry of the static table, so the pointer stays valid, or null when the line is no
// setup reply.
const SetupReply* setup_reply_for(const wxString& line)
{
    for (const SetupReply& reply : setup_replies) {
        if (line.StartsWith(reply.prefix))
            return &reply;
    }
    return nullptr;
}

}  // namespace

// Empties the model's setup and the form together, using the same fill functions as a received
// block. The changes are gathered under the lock and shown after it is released, so the display is
// not called with the model locked.
void SerialThread::forget_unit_setup()
{
    Changes out;
    {
        wxMutexLocker lock(da_cal->get_mutex());
        da_cal->forget_setup();
        for (const SetupReply& reply : setup_replies)
            reply.fill_form(*da_cal, out);  // every field blank: none is held from the unit now on the line
    }
    out.hand_to(da_display);
}

// The fault is tested first, so a faulted reading shows its fault text without number or suffix.
// Otherwise is_float picks the argument type that out_fmt's conversion expects: 101.34 with
// "%4.1f" and " Knots" gives "101.3 Knots". It reads the model without locking, so the caller
// holds the lock.
wxString SerialThread::update_GUI(int da_fault, float da_value, bool is_float, wxString out_fmt, wxString suffix)
{
    if (da_fault >= 0)
        return da_cal->get_fault_str(da_fault);
    if (is_float)
        return c_format_double(out_fmt, static_cast<double>(da_value)) + suffix;
    return c_format_int(out_fmt, whole_part(da_value)) + suffix;
}

bool SerialThread::got_msg_type(int type) const
{
    // The type is a plain int and indexes reply_flags, so a number outside the table answers false
    // instead of reading past it.
    if (type < 0 || type >= msg_types)
        return false;
    return reply_flags[type].load();
}

// Takes one line, tries the known beginnings in turn and handles the first that matches; a line
// matching none changes nothing. The raw text of a data line is shown even when its parser refuses
// it, while the decoded rows change only on success. Where a reply raises a flag and also changes
// the display, the changes are handed over first, since raise_flag sets the flag only after they
// are shown.
void SerialThread::proc_line(wxString in_str)
{
    Changes out;
    auto live_rows = [&](const LiveRow* first, const LiveRow* last) {
        for (const LiveRow* row = first; row != last; ++row)
            out.text(row->target, update_GUI((da_cal->*(row->fault))(), row->value(*da_cal), row->is_float,
                                             row->format, row->suffix));
    };

    if (in_str.StartsWith("~ONLINE")) {
        online_seen = true;
        out.text(Show::set_online, in_str);
        out.hand_to(da_display);
        raise_flag(msg_ONLINE);
    } else if (in_str.StartsWith("~MASTER,")) {
        out.text(Show::set_master1, in_str);
        // Held to the end of this branch, covering both the parse and the reading of its values,
        // and released before the hand_to at the end of the method. The other live groups do the
        // same.
        wxMutexLocker lock(da_cal->get_mutex());
        if (da_cal->parse_master(in_str))
            live_rows(std::begin(master_rows), std::end(master_rows));
    } else if (in_str.StartsWith("~MASTER2,")) {
        out.text(Show::set_master2, in_str);
        wxMutexLocker lock(da_cal->get_mutex());
        if (da_cal->parse_master2(in_str))
            live_rows(std::begin(master2_rows), std::end(master2_rows));
    } else if (in_str.StartsWith("~MASTER3,")) {
        out.text(Show::set_master3, in_str);
        wxMutexLocker lock(da_cal->get_mutex());
        if (da_cal->parse_master3(in_str)) {
            live_rows(std::begin(master3_rows), std::end(master3_rows));
            // B-P: baro-corrected minus pressure altitude, unless either is faulty.
            const int fault = std::max(da_cal->get_PALT_fault(), da_cal->get_BALT_fault());
            // The larger code is 0 or more as soon as either altitude is faulted: -1 and 6 give 6,
            // and with two faults the higher code is shown. Subtracting as long long keeps two
            // far-apart altitudes from overflowing int; 5200 less 5000 shows as "  200 Feet".
            out.text(Show::set_BnP, fault >= 0 ? da_cal->get_fault_str(fault)
                                               : c_format("%5lld Feet", static_cast<long long>(da_cal->get_BALT()) -
                                                                            da_cal->get_PALT()));
            live_rows(&baro_row, &baro_row + 1);
        }
    } else if (in_str.StartsWith("~ANALOG,")) {
        out.text(Show::set_analog, in_str);
        wxMutexLocker lock(da_cal->get_mutex());
        if (da_cal->parse_analog(in_str)) {
            out.text(Show::set_OATv, c_format("%6d", da_cal->get_OATv()));
            out.text(Show::set_TPCv, c_format("%6d", da_cal->get_TPCv()));
            out.text(Show::set_TP1v, c_format("%6d", da_cal->get_TP1v()));
            out.text(Show::set_OXv, c_format("%6d", da_cal->get_OXv()));
            out.text(Show::set_OYv, c_format("%6d", da_cal->get_OYv()));
            out.text(Show::set_ADSTv, c_format("%6d", da_cal->get_ADSTv()));
            out.text(Show::set_5Vv, c_format("%6d", da_cal->get_5Vv()));
            out.text(Show::set_GNDv, c_format("%6d", da_cal->get_GNDv()));
        }
    } else if (in_str.StartsWith("~DIGITAL,")) {
        out.text(Show::set_digital, in_str);
        wxMutexLocker lock(da_cal->get_mutex());
        if (da_cal->parse_digital(in_str)) {
            out.text(Show::set_LFFf, c_format("%6ld", da_cal->get_LFFf()));
            out.text(Show::set_RFFf, c_format("%6ld", da_cal->get_RFFf()));
            out.text(Show::set_PALTf, c_format("%6ld", da_cal->get_PALTf()));
            out.text(Show::set_IASf, c_format("%6ld", da_cal->get_IASf()));
            out.text(Show::set_switch_d, da_cal->get_switch_d());
            out.text(Show::set_gain_d, da_cal->get_gain_d());
        }
    } else if (in_str.StartsWith("~WRITING TO EE")) {
        // Only the flag matters here; this line has no row on the display.
        raise_flag(msg_WRITING);
    } else if (in_str.StartsWith("~WRITTEN")) {
        out.text(Show::set_written, in_str);
        out.hand_to(da_display);
        raise_flag(msg_WRITTEN);
    } else if (in_str.StartsWith("    MAVRODEK ") || in_str.StartsWith("    VENTRIX ")) {
        // Carries the verdict out of the locked block, since the command below is posted after the
        // lock is released.
        bool accepted = false;
        {
            wxMutexLocker lock(da_cal->get_mutex());
            const wxString result = da_cal->parse_ver(in_str);
            accepted = result.StartsWith("OK");
            if (accepted) {
                out.text(Show::set_ver, in_str);
                out.status(2, "Product: " + da_cal->get_uType());
                out.status(3, "Sw:" + da_cal->get_uSWVer() + " " + da_cal->get_uSWDat());
                out.choice(Show::set_unit_type, da_cal->get_uType() == "MAVRODEK" ? 1 : 0);
                out.choice(Show::fit_form, form_offer(da_cal->get_uType(), da_cal->get_unit_sw_seq(),
                                                      da_cal->get_unit_sw_rev(), da_cal->has_OAT_cal));
                // Notes the connection on which this version was accepted; a refused line leaves
                // the earlier number standing.
                version_connection = connections.load();
                out.status(0, "Got Version");
            } else {
                out.status(0, result);
            }
        }
        out.hand_to(da_display);
        // Raised for a refused version line too, so the flag says that a line came, not that the
        // unit was accepted. Only an accepted one posts version_command, and 0 there means there
        // is none to post.
        raise_flag(msg_VERSION);
        if (accepted && version_command != 0)
            da_display->post_command(version_command);
    } else if (in_str.StartsWith("~ERROR")) {
        out.text(Show::set_error, in_str);
        out.hand_to(da_display);
        raise_flag(msg_ERROR);
    } else if (in_str.StartsWith("~700KHz")) {
        // Raises no flag; the hand_to at the end of the method shows it.
        out.text(Show::set_freq, in_str);
    } else if (const SetupReply* setup = setup_reply_for(in_str)) {
        out.text(setup->raw_row, in_str);
        {
            // The inner block ends the lock before hand_to and raise_flag, which call into the
            // display.
            wxMutexLocker lock(da_cal->get_mutex());
            if ((da_cal->*(setup->parse))(in_str)) {
                setup->fill_form(*da_cal, out);
                out.status(0, wxString("Got ") + setup->name);
            } else {
                out.status(0, wxString(setup->name) + " parse fail");
            }
        }
        out.hand_to(da_display);
        // A block that did not parse still counts: the query and the
        // connect sequence go on.
        raise_flag(setup->type);
    }
    out.hand_to(da_display);
}

// Raises a flag in two steps: it notes the type's clear count now, then sets the flag from a
// callback once the display has shown what was handed over. If clear_flags ran in between, the
// reply belongs to an earlier request and is dropped: noted at 4, cleared to 5, the callback finds
// 5 and returns.
void SerialThread::raise_flag(MessageType type)
{
    unsigned clears_now;
    {
        std::lock_guard<std::mutex> lock(flag_mutex);
        clears_now = flag_clears[type];
    }
    da_display->after_shown([this, type, clears_now] {
        {
            // Comparing and setting under one lock keeps a clear from slipping in between them,
            // which would leave an old reply's flag up.
            std::lock_guard<std::mutex> lock(flag_mutex);
            if (flag_clears[type] != clears_now)
                return;
            reply_flags[type] = true;
        }
        // The new-unit query waits for this flag to take its next step.
        comHandle->wake();
    });
}

// Bit n of the mask stands for message type n, so a mask of 1u << msg_ERROR clears that flag
// alone.
void SerialThread::clear_flags(unsigned mask)
{
    std::lock_guard<std::mutex> lock(flag_mutex);
    for (int type = 0; type < msg_types; ++type) {
        if ((mask & (1u << type)) != 0) {
            // Counted even when the flag is already down, because a raise may still be waiting for
            // the display and must find the count changed.
            ++flag_clears[type];
            reply_flags[type] = false;
        }
    }
}
