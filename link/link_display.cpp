/*
 * Builds the changes for the setup form's fields, words the question about a port that will not
 * open, and turns a change into one line of text. A table says which parts of a change count for
 * its target, and the text line prints only those. For a setup field the table is not enough: the
 * field's own description decides between text and number, both when a held value becomes a change
 * and when the change is printed.
 */
#include "link_display.h"

#include <iterator>

namespace {

// What a change to a target carries besides the target.
enum class Payload : unsigned char { text, number, number_and_text, field };

struct TargetInfo {
    Show target;
    const char* name;  // the notebook setter, or "status_text", "spy_append"
    Payload payload;
};

// Looked up by position, so the entries must stand in the order of Show. A new target needs its
// entry at the same place here, or the check below stops the build.
constexpr TargetInfo targets[] = {
    {Show::status_text, "status_text", Payload::number_and_text},
    {Show::spy_append, "spy_append", Payload::text},
    {Show::set_unit_type, "set_unit_type", Payload::number},
    {Show::fit_form, "fit_form", Payload::number},
    {Show::setup_field, "set_", Payload::field},
    {Show::live_stopped, "live_stopped", Payload::text},
    {Show::set_online, "set_online", Payload::text},
    {Show::set_master1, "set_master1", Payload::text},
    {Show::set_master2, "set_master2", Payload::text},
    {Show::set_master3, "set_master3", Payload::text},
    {Show::set_analog, "set_analog", Payload::text},
    {Show::set_digital, "set_digital", Payload::text},
    {Show::set_written, "set_written", Payload::text},
    {Show::set_error, "set_error", Payload::text},
    {Show::set_freq, "set_freq", Payload::text},
    {Show::set_setup, "set_setup", Payload::text},
    {Show::set_setup2, "set_setup2", Payload::text},
    {Show::set_setupD, "set_setupD", Payload::text},
    {Show::set_ver, "set_ver", Payload::text},
    {Show::set_PALT, "set_PALT", Payload::text},
    {Show::set_IAS, "set_IAS", Payload::text},
    {Show::set_ADT, "set_ADT", Payload::text},
    {Show::set_duty, "set_duty", Payload::text},
    {Show::set_DALT, "set_DALT", Payload::text},
    {Show::set_VSP, "set_VSP", Payload::text},
    {Show::set_TAS, "set_TAS", Payload::text},
    {Show::set_MACH, "set_MACH", Payload::text},
    {Show::set_OAT_text, "set_OAT", Payload::text},
    {Show::set_TAT, "set_TAT", Payload::text},
    {Show::set_LFF, "set_LFF", Payload::text},
    {Show::set_RFF, "set_RFF", Payload::text},
    {Show::set_LKF, "set_LKF", Payload::text},
    {Show::set_RKF, "set_RKF", Payload::text},
    {Show::set_HDG, "set_HDG", Payload::text},
    {Show::set_BALT, "set_BALT", Payload::text},
    {Show::set_BnP, "set_BnP", Payload::text},
    {Show::set_BARO, "set_BARO", Payload::text},
    {Show::set_OATv, "set_OATv", Payload::text},
    {Show::set_TPCv, "set_TPCv", Payload::text},
    {Show::set_TP1v, "set_TP1v", Payload::text},
    {Show::set_OXv, "set_OXv", Payload::text},
    {Show::set_OYv, "set_OYv", Payload::text},
    {Show::set_ADSTv, "set_ADSTv", Payload::text},
    {Show::set_5Vv, "set_5Vv", Payload::text},
    {Show::set_GNDv, "set_GNDv", Payload::text},
    {Show::set_LFFf, "set_LFFf", Payload::text},
    {Show::set_RFFf, "set_RFFf", Payload::text},
    {Show::set_PALTf, "set_PALTf", Payload::text},
    {Show::set_IASf, "set_IASf", Payload::text},
    {Show::set_switch_d, "set_switch_d", Payload::text},
    {Show::set_gain_d, "set_gain_d", Payload::text},
};

// The length is compared first because the array takes its size from its entries: one left out
// makes it shorter than show_target_count. Two entries swapped keep the length but fail in the
// loop, as the entry at i then names another target.
constexpr bool every_target_in_place()
{
    if (std::size(targets) != show_target_count)
        return false;
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        if (static_cast<std::size_t>(targets[i].target) != i)
            return false;
    }
    return true;
}
static_assert(every_target_in_place(), "one entry per display target, in the order of Show");

// The target must be a real one: Show::count would index one past the last entry.
const TargetInfo& target_info(Show target)
{
    return targets[static_cast<std::size_t>(target)];
}

}  // namespace

DisplayChange field_text_change(SetupField field, const wxString& text)
{
    return DisplayChange{Show::setup_field, text, 0, field};
}

// The text stays empty, since a choice is shown by its entry alone; -1 passes through unchanged.
DisplayChange field_choice_change(SetupField field, int entry)
{
    return DisplayChange{Show::setup_field, wxString(), entry, field};
}

// A field held as a code takes the held number as its entry without conversion, so a held 3
// becomes entry 3. Other fields are put into words by field_text first.
DisplayChange field_value_change(SetupField field, int held)
{
    const SetupFieldInfo& entry = field_info(field);
    if (entry.value == FieldValue::code)
        return field_choice_change(field, held);
    return field_text_change(field, field_text(entry, held));
}

wxString open_failure_reason(const OpenFailure& failure)
{
    wxString reason = wxString(failure.device) + ": " + wxString(failure.reason);
    // Any other failure gives just the device and the reason. $USER stays as it is for the
    // operator's shell to fill in.
    if (failure.access_denied)
        reason << "\n\nThis account may not use the device. To give it access, add it to the "
                  "group dialout:\n    sudo usermod -aG dialout $USER\nthen log out and in again.";
    return reason;
}

wxString open_failure_message(const OpenFailure& failure)
{
    return wxString(open_failure_question) + "\n\n" + open_failure_reason(failure);
}

wxString describe(const DisplayChange& change)
{
    const TargetInfo& entry = target_info(change.target);
    wxString out = entry.name;
    switch (entry.payload) {
    case Payload::text:
        out << '(' << change.text << ')';
        break;
    case Payload::number:
        out << ' ' << change.number;
        break;
    case Payload::number_and_text:
        out << ' ' << change.number << " (" << change.text << ')';
        break;
    case Payload::field: {
        // The table's name is only the start, "set_", and the field's name completes it: a code
        // field lorIn with entry 3 gives "set_lorIn 3".
        const SetupFieldInfo& field = field_info(change.field);
        out << field.name;
        if (field.value == FieldValue::code)
            out << ' ' << change.number;
        else
            out << '(' << change.text << ')';
        break;
    }
    }
    return out;
}
