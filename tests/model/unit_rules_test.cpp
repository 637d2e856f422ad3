// The refusals: unsupported unit software, and the programming rules.
#include <gtest/gtest.h>

#include "unit_rules.h"

namespace {

// A Ventrix is refused below revision 79 when its first number is 0, 2 or 3, and at any revision
// when it is 60, 62 or 65. A Mavrodek is judged by revision alone, with 74 as the limit.
TEST(SoftwareRefusal, OnlyTheListedSoftwareIsRefused)
{
    const wxString below79 = "Ventrix software below version 79\nContact Tavmor Technical Support";
    const wxString unsupported = "Quorvex Win does not support this Ventrix software\nContact Tavmor Technical Support";
    const wxString below74 = "Mavrodek software below version 74\nContact Tavmor Technical Support";
    struct Case {
        const char* type;
        // The two numbers of the software version, -1 standing in both when there is none. That
        // passes for a Ventrix but counts as below 74 for a Mavrodek.
        int seq, rev;
        wxString refusal;
    } const cases[] = {
        {"VENTRIX", 2, 78, below79},    {"VENTRIX", 2, 79, ""},        {"VENTRIX", 0, 10, below79},
        {"VENTRIX", 3, 78, below79},    {"VENTRIX", 1, 50, ""},        {"VENTRIX", 4, 10, ""},
        {"VENTRIX", 62, 99, unsupported}, {"VENTRIX", 60, 1, unsupported}, {"VENTRIX", 65, 80, unsupported},
        {"VENTRIX", 61, 80, ""},        {"VENTRIX", -1, -1, ""},       {"MAVRODEK", 5, 73, below74},
        {"MAVRODEK", 5, 74, ""},        {"MAVRODEK", -1, -1, below74}, {"Ventrix", 2, 10, ""},
        {"MAVRODEK", 62, 80, ""},
    };
    // family_named goes by exact case: "Ventrix" isn't taken for VENTRIX, so 2.10 passes there.
    for (const Case& c : cases)
        EXPECT_EQ(software_refusal(family_named(c.type), c.seq, c.rev), c.refusal) << c.type << ' ' << c.seq << '.' << c.rev;
}

// The last case breaks both rule 1 and rule 3, and rule 1 is the one reported, so the order of the
// checks matters. An empty family is held to no rule, even with values a Ventrix would be refused
// for.
TEST(ProgrammingRefusal, FirstRuleThatHoldsIsReported)
{
    const wxString rule1 = "The 'Garmin G' Nav Output Type is not valid for this Ventrix";
    const wxString rule2 = "This Ventrix only supports 'Tavmor T' Nav Output Type";
    const wxString rule3 = "The 'No Fuel' Engines selection is not valid for this Ventrix";
    const wxString rule4 = "The 'Type 11' Altimeter Type is not valid for this Ventrix";
    const wxString rule5 = "The 'No fuel' Engines selection is only valid with 'Garmin G' Nav Output Type";
    const wxString rule6 = "The 'Bendix D' Nav Output Type is not valid for Mavrodek";
    // Nav output 5 Bendix D, 6 Tavmor T, 8 Garmin G; engines 2 No fuel;
    // altimeter 11 Type 11.
    struct Case {
        const char* type;
        // An output of -1 matches no type, so rules that demand a certain output refuse it: rule 2
        // at seq 5, and rule 5 at seq 7 with engines 2.
        int seq, lorout, engine, barotype;
        wxString refusal;
    } const cases[] = {
        {"VENTRIX", 6, 8, 1, 3, rule1},   {"VENTRIX", 5, 6, 1, 3, ""},      {"VENTRIX", 5, 0, 1, 3, rule2},
        {"VENTRIX", 5, -1, 1, 3, rule2},  {"VENTRIX", 5, 6, 2, 3, rule3},   {"VENTRIX", 6, 6, 2, 3, rule3},
        {"VENTRIX", 5, 6, 1, 11, rule4},  {"VENTRIX", 7, 4, 2, 3, rule5},   {"VENTRIX", 7, 8, 2, 3, ""},
        {"VENTRIX", 7, -1, 2, 3, rule5},  {"MAVRODEK", 5, 5, 1, 3, rule6},  {"MAVRODEK", 6, 8, 1, 11, ""},
        {"MAVRODEK", 7, 6, 2, 3, rule5},  {"", 5, 5, 1, 11, ""},            {"VENTRIX", 6, 8, 2, 3, rule1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(programming_refusal(family_named(c.type), c.seq, c.lorout, c.engine, c.barotype), c.refusal)
            << c.type << " seq " << c.seq << " out " << c.lorout << " engines " << c.engine << " altim "
            << c.barotype;
}

}  // namespace
