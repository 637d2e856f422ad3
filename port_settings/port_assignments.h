// The devices the technician assigned to COM ports 1 to 9, as the settings
// file keeps them, and that file's text.
#pragma once

#include <array>
#include <string>
#include <vector>

struct PortAssignments {
    // The device assigned to COM port n at index n-1; empty when none is.
    std::array<std::string, 9> device;
};

// Reads the text of a settings file: section [Ports], keys COM1 to COM9, each
// a device as this system names it (names_a_device: a path from the root on
// Linux), in the INI form wxFileConfig writes (comments begin with ';' or
// '#', values may be quoted and use its backslash escapes).
// Every line left out is described in *problems, in the order of the lines:
// one not understood ("line 4: unknown key COM10"), and one whose COM key a
// later line gives again, since the last one counts, as in wxFileConfig
// ("line 2: COM3 is given again on line 5, which counts"). The rest counts.
PortAssignments parse_port_assignments(const std::string& text, std::vector<std::string>* problems);

// The whole text of a settings file holding `assignments`, which
// parse_port_assignments (and wxFileConfig) read back unchanged.
std::string format_port_assignments(const PortAssignments& assignments);
