// Who the simulated unit says it is: its family, software version and date,
// and which of the two column sets its version reply uses.
#pragma once

#include <string>

struct UnitIdentity {
    std::string family = "VENTRIX";   // or "MAVRODEK"
    std::string version = "94.10.80"; // family.sequence.revision, two digits each
    std::string date = "03/14/19";
    // VENTRIX software of one generation places its labels 16 columns
    // further right ("Ver:" at 96, "SW Date:" at 112).
    bool long_columns = false;

    bool is_mavrodek() const { return family == "MAVRODEK"; }
    // The version reply, as the unit sends it (without its line end).
    std::string version_reply() const;
    // Whether this software keeps the three OAT calibration codes, which
    // decides the layout of its "~SETUP2=" reply and "~EESET2=" command.
    bool has_oat_calibration() const;
};

// A version text of the form "NN.NN.NN"; the error text otherwise.
std::string check_version_text(const std::string& version);
