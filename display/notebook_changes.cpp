/*
 * Turns a DisplayChange, a target with a text and a number, into one call on MyNotebook. Two
 * targets are handled directly; the others are looked up in two tables of member pointers, one for
 * setters that take the text and one for setters that take the number. The tables are built at
 * first use and only read after that, so no state passes from one change to the next.
 */
#include "notebook_changes.h"

#include <map>

#include "note_book.h"

namespace {

using TextSetter = void (MyNotebook::*)(wxString);
using ChoiceSetter = void (MyNotebook::*)(int);

const std::map<Show, TextSetter>& text_setters()
{
    // Static, because the function returns a reference that must outlive the call.
    // MyNotebook::set_OAT is overloaded, so the cast picks the wxString form here; the int form
    // sits in the other table under its own target, Show::set_OAT_choice.
    static const std::map<Show, TextSetter> setters = {
        {Show::spy_append, &MyNotebook::spy_append},
        {Show::set_online, &MyNotebook::set_online},
        {Show::set_master1, &MyNotebook::set_master1},
        {Show::set_master2, &MyNotebook::set_master2},
        {Show::set_master3, &MyNotebook::set_master3},
        {Show::set_analog, &MyNotebook::set_analog},
        {Show::set_digital, &MyNotebook::set_digital},
        {Show::set_written, &MyNotebook::set_written},
        {Show::set_error, &MyNotebook::set_error},
        {Show::set_freq, &MyNotebook::set_freq},
        {Show::set_setup, &MyNotebook::set_setup},
        {Show::set_setup2, &MyNotebook::set_setup2},
        {Show::set_setupD, &MyNotebook::set_setupD},
        {Show::set_ver, &MyNotebook::set_ver},
        {Show::set_PALT, &MyNotebook::set_PALT},
        {Show::set_IAS, &MyNotebook::set_IAS},
        {Show::set_ADT, &MyNotebook::set_ADT},
        {Show::set_duty, &MyNotebook::set_duty},
        {Show::set_DALT, &MyNotebook::set_DALT},
        {Show::set_VSP, &MyNotebook::set_VSP},
        {Show::set_TAS, &MyNotebook::set_TAS},
        {Show::set_MACH, &MyNotebook::set_MACH},
        {Show::set_OAT_text, static_cast<TextSetter>(&MyNotebook::set_OAT)},
        {Show::set_TAT, &MyNotebook::set_TAT},
        {Show::set_LFF, &MyNotebook::set_LFF},
        {Show::set_RFF, &MyNotebook::set_RFF},
        {Show::set_LKF, &MyNotebook::set_LKF},
        {Show::set_RKF, &MyNotebook::set_RKF},
        {Show::set_HDG, &MyNotebook::set_HDG},
        {Show::set_BALT, &MyNotebook::set_BALT},
        {Show::set_BnP, &MyNotebook::set_BnP},
        {Show::set_BARO, &MyNotebook::set_BARO},
        {Show::set_OATv, &MyNotebook::set_OATv},
        {Show::set_TPCv, &MyNotebook::set_TPCv},
        {Show::set_TP1v, &MyNotebook::set_TP1v},
        {Show::set_OXv, &MyNotebook::set_OXv},
        {Show::set_OYv, &MyNotebook::set_OYv},
        {Show::set_ADSTv, &MyNotebook::set_ADSTv},
        {Show::set_5Vv, &MyNotebook::set_5Vv},
        {Show::set_GNDv, &MyNotebook::set_GNDv},
        {Show::set_LFFf, &MyNotebook::set_LFFf},
        {Show::set_RFFf, &MyNotebook::set_RFFf},
        {Show::set_PALTf, &MyNotebook::set_PALTf},
        {Show::set_IASf, &MyNotebook::set_IASf},
        {Show::set_switch_d, &MyNotebook::set_switch_d},
        {Show::set_gain_d, &MyNotebook::set_gain_d},
        {Show::set_LKFac, &MyNotebook::set_LKFac},
        {Show::set_RKFac, &MyNotebook::set_RKFac},
        {Show::set_LOff, &MyNotebook::set_LOff},
        {Show::set_ROff, &MyNotebook::set_ROff},
        {Show::set_fuelFull, &MyNotebook::set_fuelFull},
        {Show::set_fuelLow, &MyNotebook::set_fuelLow},
    };
    return setters;
}

const std::map<Show, ChoiceSetter>& choice_setters()
{
    // The int form of set_OAT needs its cast for the same reason as the text form: the overloaded
    // name alone does not say which function is meant.
    static const std::map<Show, ChoiceSetter> setters = {
        {Show::set_lorIn, &MyNotebook::set_lorIn},
        {Show::set_lorOut, &MyNotebook::set_lorOut},
        {Show::set_lorBaud, &MyNotebook::set_lorBaud},
        {Show::set_SSEC, &MyNotebook::set_SSEC},
        {Show::set_engines, &MyNotebook::set_engines},
        {Show::set_fuelUnit, &MyNotebook::set_fuelUnit},
        {Show::set_fuelSys, &MyNotebook::set_fuelSys},
        {Show::set_altim, &MyNotebook::set_altim},
        {Show::set_OAT_choice, static_cast<ChoiceSetter>(&MyNotebook::set_OAT)},
        {Show::set_ABC, &MyNotebook::set_ABC},
        {Show::set_fuelDelay, &MyNotebook::set_fuelDelay},
        {Show::set_SSM, &MyNotebook::set_SSM},
        {Show::set_OAT_A, &MyNotebook::set_OAT_A},
        {Show::set_OAT_B, &MyNotebook::set_OAT_B},
        {Show::set_OAT_C, &MyNotebook::set_OAT_C},
        {Show::set_endur, &MyNotebook::set_endur},
        {Show::set_baro, &MyNotebook::set_baro},
    };
    return setters;
}

}  // namespace

// Returns true once a setter was called, which says that the target is known, not that the page
// changed: spy_append, for one, returns early while the page is not on screen.
bool apply_to_notebook(MyNotebook& nbook, const DisplayChange& change)
{
    // The number becomes a yes or no: 0 gives false, and 1, 2 or -1 gives true.
    if (change.target == Show::set_unit_type) {
        nbook.set_unit_type(change.number != 0);
        return true;
    }
    if (change.target == Show::fit_form) {
        nbook.fit_to_unit(change.number);
        return true;
    }
    // With target Show::set_TAS and text "250", the lookup finds set_TAS, which puts "  TAS:  250"
    // on its label. The setter takes its wxString by value, so the const change keeps its own
    // text.
    if (auto text = text_setters().find(change.target); text != text_setters().end()) {
        (nbook.*(text->second))(change.text);
        return true;
    }
    // Reached only when the text table has no entry, so a target listed in both tables would get
    // its text setter alone.
    if (auto choice = choice_setters().find(change.target); choice != choice_setters().end()) {
        (nbook.*(choice->second))(change.number);
        return true;
    }
    // The target is in neither table: the notebook was left untouched, and the caller learns it
    // only from this false.
    return false;
}
