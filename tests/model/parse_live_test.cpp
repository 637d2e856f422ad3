/*
 * Feeds the model the live lines a unit sends and reads the results back through its getters. The
 * line builders start from good default fields, so a test replaces just the field it is about. A
 * reading comes with a fault number: -1 for a good value, the unit's code when the field carries a
 * fault marker, and 0 when the text cannot be read. A line of the wrong shape is refused as a
 * whole, whereas a bad field in a well-formed line affects only its own reading.
 */
#include <gtest/gtest.h>

#include "live_lines.h"
#include "remcal.h"
#include "unit_lines.h"

namespace {

using unit_lines::fixed;
using unit_lines::with;
using unit_lines::wx;
using namespace live_lines;

// The default line read on a new model gives the baseline that the fault tests below depart from,
// such as the altitude of 12500.
TEST(ParseLive, MasterReadsAltitudeAirspeedTemperatureAndDuty)
{
    remcal cal;
    ASSERT_TRUE(cal.parse_master(wx(Master().line())));
    EXPECT_EQ(cal.get_PALT(), 12500);
    EXPECT_EQ(cal.get_PALT_fault(), -1);
    EXPECT_FLOAT_EQ(cal.get_IAS(), 123.4f);
    EXPECT_EQ(cal.get_IAS_fault(), -1);
    EXPECT_FLOAT_EQ(cal.get_ADTmp(), 21.5f);
    EXPECT_EQ(cal.get_ADTmp_fault(), -1);
    EXPECT_EQ(cal.get_duty_cycle(), 50);
    EXPECT_EQ(cal.get_duty_fault(), -1);
}

TEST(ParseLive, PressureAltitudeKeepsItsLastValueThroughAFault)
{
    struct Case {
        std::string palt;
        int fault;
    };
    // The sixth character is the marker and the two before it are the code. In "999 2-" the code
    // is " 2", read as 2, and the 999 plays no part.
    const Case cases[] = {
        {"   16-", 16},  // "PALT out of limit"
        {"999 2-", 2},   // only the code and the marker count
        {"   ab-", 0},   // code letters: the generic fault
        {"abcdef", 0},   // unreadable
        {" 125 0", 0},   // a blank inside the number
        {"   -5-", -5},  // a negative code reads as valid, the value stays
    };
    for (const Case& c : cases) {
        remcal cal;
        // A good line goes first, so that the altitude has a value to keep; on a new model the
        // check for 12500 would have nothing to find.
        ASSERT_TRUE(cal.parse_master(wx(Master().line())));
        Master m;
        m.palt = c.palt;
        ASSERT_TRUE(cal.parse_master(wx(m.line()))) << c.palt;
        EXPECT_EQ(cal.get_PALT_fault(), c.fault) << c.palt;
        EXPECT_EQ(cal.get_PALT(), 12500) << c.palt;
    }
}

TEST(ParseLive, ReadingsWithTheirFaultCodes)
{
    struct Case {
        const char* what;
        // A pointer to member names the field to replace, so one table can cover three readings
        // with otherwise good lines.
        std::string Master::*field;
        std::string text;
        int fault;
    };
    // The IAS marker is the third of its five characters.
    const Case cases[] = {
        {"IAS fault 10", &Master::ias, "10-99", 10},
        {"IAS fault, last two ignored", &Master::ias, "04-xx", 4},
        {"IAS letters", &Master::ias, "1x3.4", 0},
        {"IAS code letters", &Master::ias, "ab-12", 0},
        {"IAS negative code", &Master::ias, "-3-00", -3},
        {"ADTmp fault 15", &Master::adt, "  15-", 15},
        {"duty fault 50", &Master::duty, "50-", 50},
        {"duty fault 99", &Master::duty, "99-", 99},
        {"duty blanks", &Master::duty, "   ", 0},
    };
    for (const Case& c : cases) {
        remcal cal;
        Master m;
        m.*c.field = c.text;
        ASSERT_TRUE(cal.parse_master(wx(m.line()))) << c.what;
        // Picks the getter that belongs to the replaced field. Whatever is neither ias nor adt is
        // taken for duty, so a row for a further field needs its own branch here.
        const int fault = c.field == &Master::ias   ? cal.get_IAS_fault()
                          : c.field == &Master::adt ? cal.get_ADTmp_fault()
                                                    : cal.get_duty_fault();
        EXPECT_EQ(fault, c.fault) << c.what;
        // The other readings of the line are read normally.
        EXPECT_EQ(cal.get_PALT_fault(), -1) << c.what;
        // An airspeed with a fault code reads as zero, unlike the pressure altitude, which keeps
        // its last value.
        if (c.fault != 0 && c.field == &Master::ias) {
            EXPECT_EQ(cal.get_IAS(), 0.0f) << c.what;
        }
    }
}

TEST(ParseLive, Master2ValuesAndTruncations)
{
    remcal cal;
    ASSERT_TRUE(cal.parse_master2(wx(Master2().line())));
    EXPECT_EQ(cal.get_DALT(), 8500);
    EXPECT_EQ(cal.get_VSP(), -500);
    EXPECT_FLOAT_EQ(cal.get_TAS(), 155.0f);
    EXPECT_FLOAT_EQ(cal.get_MACH(), 0.234f);
    EXPECT_FLOAT_EQ(cal.get_OAT(), -12.0f);  // the marker holds a digit: valid
    EXPECT_EQ(cal.get_OAT_fault(), -1);
    EXPECT_FLOAT_EQ(cal.get_TAT(), 15.0f);
    for (int fault : {cal.get_DALT_fault(), cal.get_VSP_fault(), cal.get_TAS_fault(), cal.get_MACH_fault(),
                      cal.get_TAT_fault()})
        EXPECT_EQ(fault, -1);

    // Read into the same model, so these results have to replace the good ones above, for instance
    // a true airspeed of 155 by 4.
    Master2 m;
    m.tas = "4.5";
    m.dalt = "-123.9";
    m.mach = "x14-";
    m.tat = "ab-";
    ASSERT_TRUE(cal.parse_master2(wx(m.line())));
    EXPECT_FLOAT_EQ(cal.get_TAS(), 4.0f);
    // Truncation goes toward zero: -123.9 gives -123, where rounding down would give -124.
    EXPECT_EQ(cal.get_DALT(), -123);
    EXPECT_EQ(cal.get_MACH_fault(), 14);  // code at the second and third characters
    EXPECT_EQ(cal.get_TAT_fault(), 0);
}

TEST(ParseLive, Master3ScalesFuelFlowHeadingBaroAndKFactors)
{
    remcal cal;
    ASSERT_TRUE(cal.parse_master3(wx(Master3().line())));
    EXPECT_FLOAT_EQ(cal.get_LGPH(), 12.3f);
    EXPECT_FLOAT_EQ(cal.get_RGPH(), 45.6f);
    EXPECT_EQ(cal.get_master_LKF(), 77000);
    EXPECT_EQ(cal.get_master_RKF(), 76500);
    EXPECT_FLOAT_EQ(cal.get_hdg(), 123.4f);
    EXPECT_EQ(cal.get_BALT(), 10250);
    EXPECT_FLOAT_EQ(cal.get_baro(), 29.92f);
    for (int fault : {cal.get_LGPH_fault(), cal.get_RGPH_fault(), cal.get_mLKF_fault(), cal.get_mRKF_fault(),
                      cal.get_MHdg_fault(), cal.get_BALT_fault(), cal.get_baro_fault()})
        EXPECT_EQ(fault, -1);

    Master3 m;
    m.lgph = "x31-";   // fault 31
    m.baro = "x20-";   // fault 20
    m.balt = "   12-";  // fault 12
    m.lkf = "07.75";   // truncated before the factor of ten
    ASSERT_TRUE(cal.parse_master3(wx(m.line())));
    EXPECT_EQ(cal.get_LGPH_fault(), 31);
    EXPECT_EQ(cal.get_baro_fault(), 20);
    EXPECT_EQ(cal.get_BALT_fault(), 12);
    // 07.75 is cut to 7 and then multiplied by ten, giving 70; multiplying first would give 77.
    EXPECT_EQ(cal.get_master_LKF(), 70);
    EXPECT_EQ(cal.get_mLKF_fault(), -1);
}

TEST(ParseLive, AnalogInputsKeepTheirValueWhenUnreadable)
{
    remcal cal;
    ASSERT_TRUE(cal.parse_analog(wx(analog_line())));
    // In the order of the getters below, which are matched by index; a new input has to go into
    // both lists at the same place.
    const int expected[] = {1234, 2000, 300, -40, 4500, 6, 5012, 0};
    const int read[] = {cal.get_OATv(), cal.get_TPCv(), cal.get_TP1v(), cal.get_OXv(),
                        cal.get_OYv(),  cal.get_ADSTv(), cal.get_5Vv(), cal.get_GNDv()};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(read[i], expected[i]) << "S" << i + 1;

    // The line is still accepted, because its shape is right; only the first input, with a blank
    // inside its number, is passed over and stays at 1234.
    ASSERT_TRUE(cal.parse_analog(wx(analog_line("12 345"))));
    EXPECT_EQ(cal.get_OATv(), 1234);
}

TEST(ParseLive, DigitalFrequenciesSwitchesAndGains)
{
    remcal cal;
    ASSERT_TRUE(cal.parse_digital(wx(digital_line())));
    EXPECT_EQ(cal.get_LFFf(), 1500);
    EXPECT_EQ(cal.get_RFFf(), 1490);
    EXPECT_EQ(cal.get_PALTf(), 31000);
    EXPECT_EQ(cal.get_IASf(), 4200);
    EXPECT_EQ(cal.get_switch_d(), "1 0 ");  // blanks kept
    EXPECT_EQ(cal.get_gain_d(), "050 120");

    // Dashes in a frequency field count as no value, so the 1500 of the line before remains.
    ASSERT_TRUE(cal.parse_digital(wx(digital_line("------"))));
    EXPECT_EQ(cal.get_LFFf(), 1500);
}

TEST(ParseLive, RefusedLinesChangeNoReading)
{
    struct Case {
        const char* name;
        std::string line;
        // The five parsers share one signature, so a member pointer lets the same loop try them in
        // turn.
        bool (remcal::*parse)(const wxString&);
    };
    const Case cases[] = {
        {"MASTER", Master().line(), &remcal::parse_master},
        {"MASTER2", Master2().line(), &remcal::parse_master2},
        {"MASTER3", Master3().line(), &remcal::parse_master3},
        {"ANALOG", analog_line(), &remcal::parse_analog},
        {"DIGITAL", digital_line(), &remcal::parse_digital},
    };
    // Gathers readings and faults of all five line types into one list, so a refused line that
    // disturbs another line's readings shows as well. An int or a float converts to double without
    // loss, so comparing two lists is exact.
    auto readings = [](const remcal& cal) {
        std::vector<double> all;
        for (double value : {double(cal.get_PALT()), double(cal.get_IAS()), double(cal.get_ADTmp()),
                             double(cal.get_duty_cycle()), double(cal.get_DALT()), double(cal.get_VSP()),
                             double(cal.get_TAS()), double(cal.get_MACH()), double(cal.get_OAT()),
                             double(cal.get_TAT()), double(cal.get_LGPH()), double(cal.get_RGPH()),
                             double(cal.get_master_LKF()), double(cal.get_hdg()), double(cal.get_BALT()),
                             double(cal.get_baro()), double(cal.get_OATv()), double(cal.get_GNDv()),
                             double(cal.get_LFFf()), double(cal.get_IASf())})
            all.push_back(value);
        for (int fault : {cal.get_PALT_fault(), cal.get_IAS_fault(), cal.get_DALT_fault(), cal.get_OAT_fault(),
                          cal.get_LGPH_fault(), cal.get_baro_fault()})
            all.push_back(fault);
        // The list holds numbers only, so the switch text takes part by its length.
        all.push_back(double(cal.get_switch_d().length()));
        return all;
    };
    for (const Case& c : cases) {
        // One character too many, one too few, a wrong first character and a wrong letter in the
        // name; in a MASTER line the last turns 'A' into 'a', so case counts. Variants with a
        // comma replaced by a point follow.
        std::vector<std::string> broken = {c.line + " ", c.line.substr(0, c.line.size() - 1),
                                           "#" + c.line.substr(1), with(c.line, 2, "a")};
        for (const std::string& variant : unit_lines::commas_replaced(c.line, "."))
            broken.push_back(variant);
        // One model takes all the broken lines of a case, so a change made by one would also fail
        // the comparisons after it.
        remcal cal;
        const auto before = readings(cal);
        for (const std::string& line : broken) {
            EXPECT_FALSE((cal.*c.parse)(wx(line))) << c.name << ": " << line;
            EXPECT_EQ(readings(cal), before) << c.name << ": " << line;
        }
        EXPECT_TRUE((cal.*c.parse)(wx(c.line))) << c.name;
        // Shows that the list does react to this parser; without it the equalities above would
        // also hold for a line type whose readings are not listed.
        EXPECT_NE(readings(cal), before) << c.name;
    }
}

TEST(ParseLive, ParseFieldAndParseFaultDirectly)
{
    // Neither -1 nor a code used below, so the first call must really write the fault.
    int fault = 99;
    EXPECT_FLOAT_EQ(remcal::parse_field(&fault, "123.4", 0), 123.4f);
    EXPECT_EQ(fault, -1);
    // The third character is the marker, so "12" is the code and the "34" after it is ignored.
    EXPECT_EQ(remcal::parse_field(&fault, "12-34", 0), 0.0f);
    EXPECT_EQ(fault, 12);
    EXPECT_EQ(remcal::parse_field(&fault, "1e5", 0), 0.0f);
    EXPECT_EQ(fault, 0);
    // The start position 3 lies beyond the empty text; that must give an unreadable field and not
    // a read past the end.
    EXPECT_EQ(remcal::parse_field(&fault, "", 3), 0.0f);
    EXPECT_EQ(fault, 0);

    EXPECT_EQ(remcal::parse_fault("16"), 16);
    EXPECT_EQ(remcal::parse_fault(" 7"), 7);
    // This is the same number a good reading reports, so a caller cannot tell the two apart by the
    // fault alone.
    EXPECT_EQ(remcal::parse_fault("-1"), -1);
    EXPECT_EQ(remcal::parse_fault("ab"), 0);
    EXPECT_EQ(remcal::parse_fault("7 "), 0);
    EXPECT_EQ(remcal::parse_fault(""), 0);
}

}  // namespace
