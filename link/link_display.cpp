#include "link_display.h"

#include <iterator>

namespace {

const char* const target_names[] = {
    "status_text", "spy_append", "set_unit_type", "fit_form",
    "set_online", "set_master1", "set_master2", "set_master3", "set_analog", "set_digital",
    "set_written", "set_error", "set_freq", "set_setup", "set_setup2", "set_setupD",
    "set_ver",
    "set_PALT", "set_IAS", "set_ADT", "set_duty", "set_DALT", "set_VSP", "set_TAS", "set_MACH",
    "set_OAT", "set_TAT", "set_LFF", "set_RFF", "set_LKF", "set_RKF", "set_HDG", "set_BALT",
    "set_BnP", "set_BARO",
    "set_OATv", "set_TPCv", "set_TP1v", "set_OXv", "set_OYv", "set_ADSTv", "set_5Vv", "set_GNDv",
    "set_LFFf", "set_RFFf", "set_PALTf", "set_IASf", "set_switch_d", "set_gain_d",
    "set_LKFac", "set_RKFac", "set_LOff", "set_ROff", "set_fuelFull", "set_fuelLow",
    "set_lorIn", "set_lorOut", "set_lorBaud", "set_SSEC", "set_engines", "set_fuelUnit",
    "set_fuelSys", "set_altim", "set_OAT", "set_ABC", "set_fuelDelay", "set_SSM",
    "set_OAT_A", "set_OAT_B", "set_OAT_C", "set_endur", "set_baro",
};
static_assert(std::size(target_names) == static_cast<std::size_t>(Show::set_baro) + 1,
              "one name per display target");

bool carries_number(Show target)
{
    return target == Show::status_text || target == Show::set_unit_type || target == Show::fit_form ||
           target >= Show::set_lorIn;
}

bool carries_text(Show target)
{
    return target != Show::set_unit_type && target != Show::fit_form && target < Show::set_lorIn;
}

// The notebook setter (or "status_text", "spy_append") a change goes to.
const char* display_name(Show target)
{
    return target_names[static_cast<std::size_t>(target)];
}

}  // namespace

wxString open_failure_message(const OpenFailure& failure)
{
    wxString message = open_failure_question;
    message << "\n\n" << wxString(failure.device) << ": " << wxString(failure.reason);
    if (failure.access_denied)
        message << "\n\nThis account may not use the device. To give it access, add it to the "
                   "group dialout:\n    sudo usermod -aG dialout $USER\nthen log out and in again.";
    return message;
}

wxString describe(const DisplayChange& change)
{
    wxString out = display_name(change.target);
    if (carries_number(change.target))
        out << ' ' << change.number;
    if (carries_text(change.target))
        out << (carries_number(change.target) ? " (" : "(") << change.text << ')';
    return out;
}

int form_offer(const wxString& unit_type, int seq, int rev, bool has_OAT_cal)
{
    int offer = 0;
    if (seq == 0 && rev >= 85)
        offer |= offer_all_airframes;
    if (unit_type != "MAVRODEK")
        offer |= offer_no_fuel;
    if (has_OAT_cal)
        offer |= offer_OAT_cal;
    return offer;
}
