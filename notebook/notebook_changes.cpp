/*
 * Routes one display change to the notebook method that shows it. apply_to_notebook() first takes
 * out the targets that need a number, the whole change or another owner. For the rest,
 * text_setter() turns the target into a pointer to a member function, which is then called with
 * the change's text. Nothing is kept here between calls.
 */
#include "notebook_changes.h"

#include "note_book.h"

namespace {

using TextSetter = void (MyNotebook::*)(wxString);

// The notebook setter of a target that shows a text; null for the others.
// Every target has its case, so a new one that is not handled here does not
// compile.
TextSetter text_setter(Show target)
{
    switch (target) {
    // These are listed by name because a default label would silence the compiler's check for an
    // enumerator without a case.
    case Show::status_text:
    case Show::set_unit_type:
    case Show::fit_form:
    case Show::setup_field:
    case Show::live_stopped:
    case Show::count:
        return nullptr;
    case Show::spy_append: return &MyNotebook::spy_append;
    case Show::set_online: return &MyNotebook::set_online;
    case Show::set_master1: return &MyNotebook::set_master1;
    case Show::set_master2: return &MyNotebook::set_master2;
    case Show::set_master3: return &MyNotebook::set_master3;
    case Show::set_analog: return &MyNotebook::set_analog;
    case Show::set_digital: return &MyNotebook::set_digital;
    case Show::set_written: return &MyNotebook::set_written;
    case Show::set_error: return &MyNotebook::set_error;
    case Show::set_freq: return &MyNotebook::set_freq;
    case Show::set_setup: return &MyNotebook::set_setup;
    case Show::set_setup2: return &MyNotebook::set_setup2;
    case Show::set_setupD: return &MyNotebook::set_setupD;
    case Show::set_ver: return &MyNotebook::set_ver;
    case Show::set_PALT: return &MyNotebook::set_PALT;
    case Show::set_IAS: return &MyNotebook::set_IAS;
    case Show::set_ADT: return &MyNotebook::set_ADT;
    case Show::set_duty: return &MyNotebook::set_duty;
    case Show::set_DALT: return &MyNotebook::set_DALT;
    case Show::set_VSP: return &MyNotebook::set_VSP;
    case Show::set_TAS: return &MyNotebook::set_TAS;
    case Show::set_MACH: return &MyNotebook::set_MACH;
    // The cast fixes the signature to the one that takes a wxString, so that the address stays
    // unambiguous if set_OAT has overloads.
    case Show::set_OAT_text: return static_cast<TextSetter>(&MyNotebook::set_OAT);
    case Show::set_TAT: return &MyNotebook::set_TAT;
    case Show::set_LFF: return &MyNotebook::set_LFF;
    case Show::set_RFF: return &MyNotebook::set_RFF;
    case Show::set_LKF: return &MyNotebook::set_LKF;
    case Show::set_RKF: return &MyNotebook::set_RKF;
    case Show::set_HDG: return &MyNotebook::set_HDG;
    case Show::set_BALT: return &MyNotebook::set_BALT;
    case Show::set_BnP: return &MyNotebook::set_BnP;
    case Show::set_BARO: return &MyNotebook::set_BARO;
    case Show::set_OATv: return &MyNotebook::set_OATv;
    case Show::set_TPCv: return &MyNotebook::set_TPCv;
    case Show::set_TP1v: return &MyNotebook::set_TP1v;
    case Show::set_OXv: return &MyNotebook::set_OXv;
    case Show::set_OYv: return &MyNotebook::set_OYv;
    case Show::set_ADSTv: return &MyNotebook::set_ADSTv;
    case Show::set_5Vv: return &MyNotebook::set_5Vv;
    case Show::set_GNDv: return &MyNotebook::set_GNDv;
    case Show::set_LFFf: return &MyNotebook::set_LFFf;
    case Show::set_RFFf: return &MyNotebook::set_RFFf;
    case Show::set_PALTf: return &MyNotebook::set_PALTf;
    case Show::set_IASf: return &MyNotebook::set_IASf;
    case Show::set_switch_d: return &MyNotebook::set_switch_d;
    case Show::set_gain_d: return &MyNotebook::set_gain_d;
    }
    return nullptr;
}

}  // namespace

bool apply_to_notebook(MyNotebook& nbook, const DisplayChange& change)
{
    switch (change.target) {
    // The notebook is left untouched here, so the caller can still pass the same change on to its
    // owner.
    case Show::status_text:
    case Show::live_stopped:
        return false;
    case Show::set_unit_type:
        // The number serves as a flag: 0 passes false, anything else, such as 2, passes true.
        nbook.set_unit_type(change.number != 0);
        return true;
    case Show::fit_form:
        nbook.fit_to_unit(change.number);
        return true;
    case Show::setup_field:
        // set_field() gets the whole change, so which of its members count is decided there.
        nbook.set_field(change);
        return true;
    // The pointer is called without a null check, so a target for which text_setter() returns null
    // must have its own case above. Show::set_freq, for example, yields &MyNotebook::set_freq,
    // which is called on nbook with change.text.
    default:
        (nbook.*text_setter(change.target))(change.text);
        return true;
    }
}
