// The five live-data lines, valid by default, with each reading's value text
// as a member so that a case changes just the one it is about.
#pragma once

#include <string>

#include "unit_lines.h"

namespace live_lines {

using unit_lines::fixed;

// Each default text ends right before the next comma: palt fills 9 to 14 and the comma is at 15. A
// replacement should keep that width, since texts are placed after the commas and a seventh
// character would overwrite one.
struct Master {
    std::string palt = " 12500", ias = "123.4", adt = " 21.5", duty = " 50";
    std::string line() const
    {
        return fixed(46, "~MASTER,", {7, 15, 23, 30, 37, 42},
                     {{9, palt}, {16, "xxxxxxx"}, {25, ias}, {32, adt}, {39, duty}, {43, "zzz"}});
    }
};

// The same rule holds here: vsp fills 20 to 24, before the comma at 25.
struct Master2 {
    std::string dalt = "  8500", vsp = " -500", tas = "155", mach = ".234", oat = "-12", tat = " 15";
    std::string line() const
    {
        return fixed(54, "~MASTER2,", {8, 16, 25, 32, 40, 47},
                     {{10, dalt}, {20, vsp}, {29, tas}, {36, mach}, {44, oat}, {51, tat}});
    }
};

// lgph and rgph end one position early, which leaves 16 and 25 blank before their commas.
struct Master3 {
    std::string lgph = "0123", rgph = "0456", lkf = "07700", rkf = "07650", hdg = "1234", balt = " 10250",
                baro = "2992";
    std::string line() const
    {
        return fixed(64, "~MASTER3,", {8, 17, 26, 34, 42, 48, 57},
                     {{12, lgph}, {21, rgph}, {29, lkf}, {37, rkf}, {44, hdg}, {51, balt}, {60, baro}});
    }
};

// Only the first reading can be changed, and it needs six characters to fill 9 to 14.
inline std::string analog_line(const std::string& first = "001234")
{
    return fixed(74, "~ANALOG,", {7, 15, 23, 31, 40, 49, 57, 66},
                 {{9, first}, {17, "  2000"}, {25, "000300"}, {34, "-00040"},
                  {43, "004500"}, {51, "000006"}, {60, "005012"}, {68, "     0"}});
}

// The first reading fills 11 to 16. The fifth text packs two flags with blanks into 47 to 50.
inline std::string digital_line(const std::string& first = "001500")
{
    return fixed(63, "~DIGITAL,", {8, 17, 26, 35, 44, 51, 57},
                 {{11, first}, {20, "001490"}, {29, "031000"}, {38, "  4200"},
                  {47, "1 0 "}, {54, "050"}, {60, "120"}});
}

}  // namespace live_lines
