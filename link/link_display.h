// What the serial thread shows, and how it reaches the window without
// touching it. The thread describes every display change as a DisplayChange
// and hands it to a LinkDisplay; the GUI implements LinkDisplay by applying
// the changes on the GUI thread in the order they were handed over, tests by
// recording them.
#pragma once

#include <cstddef>
#include <functional>
#include <wx/string.h>

#include "serial_port.h"
#include "setup_fields.h"
#include "unit_family.h"
#include "unit_rules.h"

// The display a change goes to: a status-line field, the raw-traffic page,
// the form's unit type, a field of the setup form, or one of the notebook's
// setters (named after them).
enum class Show : unsigned char {
    status_text,    // status field `number`
    spy_append,     // one line of raw traffic
    set_unit_type,  // `number` 1 for a MAVRODEK unit, 0 for a VENTRIX unit
    fit_form,       // `number`: the FormOffer bits of the unit identified
    setup_field,    // setup form field `field`: a text field's `text`, a choice's entry `number`
    live_stopped,   // no live line can come now (`text` says why): the readings shown are old

    // "list" page: the reply line as received.
    set_online, set_master1, set_master2, set_master3, set_analog, set_digital,
    set_written, set_error, set_freq, set_setup, set_setup2, set_setupD,
    set_ver,  // also the "VERSION" box of the "diag" page

    // "diag" page, "AIR/FUEL DATA": a value with its unit, or a fault text.
    set_PALT, set_IAS, set_ADT, set_duty, set_DALT, set_VSP, set_TAS, set_MACH,
    set_OAT_text, set_TAT, set_LFF, set_RFF, set_LKF, set_RKF, set_HDG, set_BALT,
    set_BnP, set_BARO,

    // "diag" page, "INPUTS": a bare number, or the switch and gain texts.
    set_OATv, set_TPCv, set_TP1v, set_OXv, set_OYv, set_ADSTv, set_5Vv, set_GNDv,
    set_LFFf, set_RFFf, set_PALTf, set_IASf, set_switch_d, set_gain_d,

    count  // the number of targets: keep it last, after the live readings
};
constexpr std::size_t show_target_count = static_cast<std::size_t>(Show::count);

// The live readings of the "diag" page, both groups, in the order of Show:
// from the first to the end, so that a reading appended stays one.
constexpr Show first_live_reading = Show::set_PALT;
constexpr std::size_t live_reading_count =
    static_cast<std::size_t>(Show::count) - static_cast<std::size_t>(first_live_reading);
// The place of `target` among the live readings; -1 for any other target.
constexpr int live_reading_index(Show target)
{
    return target >= first_live_reading && target < Show::count
               ? static_cast<int>(target) - static_cast<int>(first_live_reading)
               : -1;
}


// One display change: a text for the text displays, a number for the status
// field, a choice's entry or the unit type, and the field of a setup_field
// change.
struct DisplayChange {
    Show target;
    wxString text;
    int number = 0;
    SetupField field = SetupField::LKFac;
};

// A setup_field change: the text of a text field, or the entry of a choice
// (-1: none shown).
DisplayChange field_text_change(SetupField field, const wxString& text);
DisplayChange field_choice_change(SetupField field, int entry);
// The setup_field change that shows `held`, a value as the unit holds it.
DisplayChange field_value_change(SetupField field, int held);

// The question put when a COM port cannot be opened.
inline const char* const open_failure_caption = "COM Port open failure!";
inline const char* const open_failure_question = "COM Port Open Failed!\nHit OK to Try Again\nHit Cancel to Terminate";

// What went wrong: the device and the system's reason ("/dev/ttyUSB0: in
// use by another program"), and for an account without access how to get
// it.
wxString open_failure_reason(const OpenFailure& failure);
// The question's whole text: open_failure_question, then, after a blank
// line, open_failure_reason.
wxString open_failure_message(const OpenFailure& failure);

// "set_IAS(IAS < 100 knots)", "status_text 0 (COM port open)",
// "set_lorIn 3", "set_LKFac(7700)": for test messages and traces.
wxString describe(const DisplayChange& change);

class LinkDisplay {
public:
    virtual ~LinkDisplay() = default;

    // Hands one change over; it is applied after every change handed over
    // before it. Never waits for the GUI thread.
    virtual void show(DisplayChange change) = 0;

    // Runs `then` on the GUI thread once every change handed over before it
    // has been applied. Used to raise a reply's flag behind its display.
    // What is still pending when the window closes is dropped.
    virtual void after_shown(std::function<void()> then) = 0;

    // Puts the open-failure question (open_failure_caption and
    // open_failure_message, buttons OK and Cancel, the error icon) about
    // `failure` to the operator behind the changes handed over before it,
    // and waits for the answer: true for OK (try again), false for Cancel or
    // a closing window.
    virtual bool ask_retry_open(const OpenFailure& failure) = 0;

    // The main window is on the screen.
    virtual bool is_window_shown() = 0;

    // Posts the menu command `command_id` to the main window, to be handled
    // in its event loop after the changes handed over before it.
    virtual void post_command(int command_id) = 0;

    // Serial thread, holding no lock: false while the display is so far
    // behind that the thread should not take in more from the unit, after
    // waiting up to `timeout_ms` for it to catch up. A unit flooding the line
    // then waits in the port's buffer instead of in memory; at the unit's
    // own speed this never happens.
    virtual bool wait_for_room(int timeout_ms)
    {
        (void)timeout_ms;
        return true;
    }
};
