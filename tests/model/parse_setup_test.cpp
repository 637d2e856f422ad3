#include <gtest/gtest.h>

#include "remcal.h"
#include "setup_snapshot.h"
#include "unit_lines.h"
#include "unit_setup.h"

namespace {

using unit_lines::with;
using unit_lines::wx;

using unit_setup::holding;
using unit_setup::with_field;

// The unit's replies (see unit_setup.h): its fuel levels 15.0 and 123.4.
const UnitMemory unit = holding({{"K_factor_R", 7700}, {"K_offset_L", 0}, {"K_offset_R", 0}, {"fuel_low", 150},
                                 {"fuel_full", 1234}});
const std::string setup_line = unit.setup_reply();
const std::string setupD_line = unit.setupD_reply();
const std::string new_setup2_line = unit.setup2_reply(true);
// The older layout's last three fields hold what would be calibration codes
// in the newer one: they are not read.
const std::string old_setup2_line = "~SETUP2=05,1,2,1,04,1,00003,00000,00012";

// How many fields a reply of the block carries, by the program's table.
std::size_t reply_field_count(SetupBlock block, bool with_calibration)
{
    std::size_t count = 0;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry)
        count += entry->reply.block == block && (with_calibration || !entry->calibration);
    if (!with_calibration)
        count += static_cast<std::size_t>(block_info(block).unread_fields_without_cal);
    return count;
}

unsigned bit_of(SetupField field) { return field_bit(field_info(field)); }

// A model that has seen a unit without OAT calibration codes (software 93.06).
void identify_old_layout(remcal& cal)
{
    // A failed ASSERT leaves only this helper and the calling test goes on, so failures after this
    // one may merely follow from it.
    ASSERT_EQ(cal.parse_ver(wx(unit_lines::version_line("MAVRODEK", "93.06.80"))), "OK");
    ASSERT_FALSE(cal.has_OAT_cal);
}

TEST(ParseSetup, SelfTestLineFillsTheFirstBlock)
{
    remcal cal;
    // Takes no line from the test; the values it leaves are those of setup_line above.
    EXPECT_TRUE(cal.test_setup());
    EXPECT_EQ(cal.getNavIn(), 2);
    EXPECT_EQ(cal.getNavOut(), 4);
    EXPECT_EQ(cal.getBaud(), 0);
    EXPECT_EQ(cal.getKFactor(0), 7700);
    EXPECT_EQ(cal.getKFactor(1), 7700);
    EXPECT_EQ(cal.getOffset(0), 0);
    EXPECT_EQ(cal.getOffset(1), 0);
    EXPECT_EQ(cal.getFuelUnits(), 0);
    EXPECT_EQ(cal.getTwin(), 1);
    EXPECT_EQ(cal.getSSEC(), 0);
}

TEST(ParseSetup, FieldsConvertOneByOne)
{
    remcal cal;
    const UnitMemory holds = holding({{"loran_in", 7}, {"loran_out", 8}, {"loran_baud", 3}, {"K_factor_L", 12345},
                                      {"K_factor_R", 10}, {"K_offset_L", 250}, {"K_offset_R", -1}, {"fuel_units", 6},
                                      {"eng_type", 2}, {"SSEC_type", 30}, {"fSensor_type", 1}});
    ASSERT_TRUE(cal.parse_setup(wx(holds.setup_reply())));
    EXPECT_EQ(cal.getNavIn(), 7);
    EXPECT_EQ(cal.getNavOut(), 8);
    EXPECT_EQ(cal.getBaud(), 3);
    EXPECT_EQ(cal.getKFactor(0), 12345);
    EXPECT_EQ(cal.getKFactor(1), 10);
    EXPECT_EQ(cal.getOffset(0), 250);
    EXPECT_EQ(cal.getOffset(1), -1);
    EXPECT_EQ(cal.getFuelUnits(), 6);
    EXPECT_EQ(cal.getTwin(), 2);
    EXPECT_EQ(cal.getSSEC(), 30);

    // Codes are not checked against their tables; they are 8 bits wide.
    std::string line = holding({{"K_offset_R", 0}, {"fSensor_type", 0}}, holds).setup_reply();
    for (const auto& [field, text] : {std::pair<const char*, const char*>{"loran_in", "  "}, {"loran_out", " 7"},
                                      {"loran_baud", "-1"}, {"K_factor_L", "-----"}, {"K_offset_L", "  12"},
                                      {"fuel_units", "99"}, {"eng_type", "xx"}, {"SSEC_type", "45"}})
        line = with_field(line, field, text);
    ASSERT_TRUE(cal.parse_setup(wx(line))) << line;
    EXPECT_EQ(cal.getNavIn(), 7);    // blanks: unchanged
    EXPECT_EQ(cal.getNavOut(), 7);   // a blank and a digit
    EXPECT_EQ(cal.getBaud(), 255);   // -1 modulo 256
    EXPECT_EQ(cal.getKFactor(0), 12345);
    EXPECT_EQ(cal.getOffset(0), 12);
    EXPECT_EQ(cal.getOffset(1), 0);
    EXPECT_EQ(cal.getFuelUnits(), 99);
    EXPECT_EQ(cal.getTwin(), 2);     // letters: unchanged
    EXPECT_EQ(cal.getSSEC(), 45);    // SSECTypes has 31 rows
}

// Each refused variant of a good line: one character more or less, another
// prefix, and a ';' at each comma in turn.
std::vector<std::string> broken_variants(const std::string& line, size_t prefix_length)
{
    // Five variants that do not depend on the commas: too long, too short, and three of the right
    // length with a wrong prefix. prefix_length counts the '=', so the last of them puts a ':'
    // exactly in its place.
    std::vector<std::string> broken = {line + "0", line.substr(0, line.size() - 1),
                                       "~SETUX" + line.substr(6), "?" + line.substr(1),
                                       line.substr(0, prefix_length - 1) + ":" + line.substr(prefix_length)};
    for (const std::string& variant : unit_lines::commas_replaced(line, ";"))
        broken.push_back(variant);
    return broken;
}

TEST(ParseSetup, RefusedLinesChangeNothing)
{
    struct Case {
        const char* name;
        std::string line;
        size_t prefix_length;
        SetupBlock block;
        bool (remcal::*parse)(const wxString&);
        bool old_layout;
    };
    const Case cases[] = {
        {"SETUP", setup_line, 7, block_SETUP, &remcal::parse_setup, false},
        {"SETUPD", setupD_line, 8, block_SETUPD, &remcal::parse_setupD, false},
        {"SETUP2 new", new_setup2_line, 8, block_SETUP2, &remcal::parse_setup2, false},
        {"SETUP2 old", old_setup2_line, 8, block_SETUP2, &remcal::parse_setup2, true},
    };
    for (const Case& c : cases) {
        remcal cal;
        if (c.old_layout)
            identify_old_layout(cal);
        const std::vector<int> before = setup_snapshot(cal);
        const std::vector<std::string> broken = broken_variants(c.line, c.prefix_length);
        // A variant for each comma between the fields.
        ASSERT_EQ(broken.size(), 5 + reply_field_count(c.block, !c.old_layout) - 1) << c.name;
        for (const std::string& line : broken) {
            EXPECT_FALSE((cal.*c.parse)(wx(line))) << c.name << ": " << line;
            EXPECT_EQ(setup_snapshot(cal), before) << c.name << ": " << line;
        }
        EXPECT_TRUE((cal.*c.parse)(wx(c.line))) << c.name;
        EXPECT_NE(setup_snapshot(cal), before) << c.name;
    }
}

TEST(ParseSetup, FuelLevelsAreFiveDigitTenths)
{
    remcal cal;
    ASSERT_TRUE(cal.parse_setupD(wx(setupD_line)));
    EXPECT_EQ(cal.getEndur(), 3);
    EXPECT_EQ(cal.getFuelLow(), 150);  // 15.0 fuel units
    EXPECT_EQ(cal.getFuelFull(), 1234);
    EXPECT_EQ(cal.getBaro(), 1);
}

TEST(ParseSetup, NewLayoutSetup2CarriesTheCalibrationCodes)
{
    remcal cal;
    // A model that has seen no version line expects the new layout.
    ASSERT_TRUE(cal.has_OAT_cal);
    ASSERT_TRUE(cal.parse_setup2(wx(new_setup2_line)));
    EXPECT_EQ(cal.getAltim(), 5);
    EXPECT_EQ(cal.getCarburated(), 1);
    EXPECT_EQ(cal.getOAT(), 2);
    EXPECT_EQ(cal.getABC(), 1);
    EXPECT_EQ(cal.getFuelDelay(), 4);
    EXPECT_EQ(cal.getSSM(), 1);
    EXPECT_EQ(cal.getOAT_A(), 3);
    EXPECT_EQ(cal.getOAT_B(), 0);
    EXPECT_EQ(cal.getOAT_C(), 12);

    // The unit's software decides the layout, not the line.
    const std::vector<int> before = setup_snapshot(cal);
    // Its fields would all convert; it is refused for its shape alone, being nine characters
    // longer than the new layout.
    EXPECT_FALSE(cal.parse_setup2(wx(old_setup2_line)));
    EXPECT_EQ(setup_snapshot(cal), before);
}

TEST(ParseSetup, OldLayoutSetup2LeavesTheCalibrationCodes)
{
    remcal cal;
    // Has to come before the old software is identified, since this layout is refused from then
    // on. It supplies the codes 3, 0 and 12 that must survive.
    ASSERT_TRUE(cal.parse_setup2(wx(new_setup2_line)));
    identify_old_layout(cal);

    const std::vector<int> before = setup_snapshot(cal);
    EXPECT_FALSE(cal.parse_setup2(wx(new_setup2_line)));
    EXPECT_EQ(setup_snapshot(cal), before);

    // The tail holds 7, 8 and 9, none of them equal to the stored codes, so a tail that was read
    // would show below.
    ASSERT_TRUE(cal.parse_setup2(wx("~SETUP2=11,0,1,0,09,0,00007,00008,00009")));
    EXPECT_EQ(cal.getAltim(), 11);
    EXPECT_EQ(cal.getCarburated(), 0);
    EXPECT_EQ(cal.getOAT(), 1);
    EXPECT_EQ(cal.getABC(), 0);
    EXPECT_EQ(cal.getFuelDelay(), 9);
    EXPECT_EQ(cal.getSSM(), 0);
    EXPECT_EQ(cal.getOAT_A(), 3);
    EXPECT_EQ(cal.getOAT_B(), 0);
    EXPECT_EQ(cal.getOAT_C(), 12);
}

// A block counts as read once a reply of it was accepted; the fields it
// reported without a value are named, and a refused line or another block
// leaves the record alone.
TEST(ParseSetup, AnAcceptedBlockIsReadAndNamesTheFieldsReportedWithoutAValue)
{
    struct Case {
        std::string line;
        remcal::SetupBlock block;
        unsigned missed;
    };
    const std::string corrupted_fuel_low = with_field(setupD_line, "fuel_low", "00?50");
    const Case cases[] = {
        {setup_line, remcal::block_SETUP, 0},
        {with_field(setup_line, "K_factor_L", "0?700"), remcal::block_SETUP, bit_of(SetupField::LKFac)},
        {with_field(with_field(setup_line, "loran_in", "  "), "fSensor_type", "x1"), remcal::block_SETUP,
         bit_of(SetupField::lorIn) | bit_of(SetupField::fuelSensor)},
        {with_field(with_field(setup_line, "loran_out", "--"), "K_offset_L", "----"), remcal::block_SETUP,
         bit_of(SetupField::lorOut) | bit_of(SetupField::LOff)},
        {setupD_line, remcal::block_SETUPD, 0},
        {corrupted_fuel_low, remcal::block_SETUPD, bit_of(SetupField::fuelLow)},
        {new_setup2_line, remcal::block_SETUP2, 0},
        {with_field(new_setup2_line, "fSys_type", "-"), remcal::block_SETUP2, bit_of(SetupField::fuelSys)},
        {with_field(new_setup2_line, "OAT_C_cal", "1?"), remcal::block_SETUP2, bit_of(SetupField::OAT_C)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        remcal cal;
        EXPECT_FALSE(cal.setup_block_read(c.block));
        const bool parsed = c.block == remcal::block_SETUP    ? cal.parse_setup(wx(c.line))
                            : c.block == remcal::block_SETUP2 ? cal.parse_setup2(wx(c.line))
                                                              : cal.parse_setupD(wx(c.line));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(cal.unread_fields(c.block), c.missed);
        EXPECT_TRUE(cal.setup_block_read(c.block));
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            if (entry->reply.block == c.block && (!entry->calibration || cal.has_OAT_cal)) {
                EXPECT_EQ(cal.reported_empty(*entry), (c.missed & field_bit(*entry)) != 0) << entry->name;
            }
        }
    }

    remcal cal;
    ASSERT_TRUE(cal.parse_setupD(wx(setupD_line)));
    EXPECT_FALSE(cal.parse_setupD(wx(setupD_line + "0")));
    ASSERT_TRUE(cal.parse_setup(wx(with_field(setup_line, "K_factor_L", "0?700"))));
    EXPECT_EQ(cal.unread_fields(remcal::block_SETUPD), 0u);
    ASSERT_TRUE(cal.parse_setupD(wx(corrupted_fuel_low)));
    EXPECT_TRUE(cal.reported_empty(field_info(SetupField::fuelLow)));
    EXPECT_EQ(cal.getFuelLow(), 150);  // the older value stays, as the parser keeps it
    ASSERT_TRUE(cal.parse_setupD(wx(setupD_line)));
    EXPECT_FALSE(cal.reported_empty(field_info(SetupField::fuelLow)));
    cal.forget_setup();
    EXPECT_FALSE(cal.setup_block_read(remcal::block_SETUPD));
    EXPECT_FALSE(cal.reported_empty(field_info(SetupField::fuelLow)));  // not read at all is not reported empty

    // The old layout's tail is not read, so it cannot leave a field unread.
    identify_old_layout(cal);
    ASSERT_TRUE(cal.parse_setup2(wx(with(old_setup2_line, 22, "?????"))));
    EXPECT_EQ(cal.unread_fields(remcal::block_SETUP2), 0u);
}

// What the unit answered, as the model took it: the version's identity and
// each accepted block line, until the setup is forgotten. Two answers name
// the same unit only when every one of them is equal.
TEST(UnitAnswers, HeldAsAcceptedAndComparedWhole)
{
    remcal cal;
    EXPECT_FALSE(cal.answers().has_identity());
    // This software keeps the new layout, as the SETUP2 line accepted below shows, whereas
    // 93.06.80 switches to the old one.
    ASSERT_EQ(cal.parse_ver(wx(unit_lines::version_line("MAVRODEK", "93.10.80", "03/14/19"))), "OK");
    ASSERT_TRUE(cal.parse_setup(wx(setup_line)));
    ASSERT_TRUE(cal.parse_setup2(wx(new_setup2_line)));
    EXPECT_FALSE(cal.answers().complete());  // a MAVRODEK unit has a fuel block
    EXPECT_FALSE(cal.parse_setupD(wx(setupD_line + "0")));
    EXPECT_TRUE(cal.answers().blocks[remcal::block_SETUPD].empty());
    ASSERT_TRUE(cal.parse_setupD(wx(setupD_line)));
    // An object of its own, so it still holds the full answers after the model forgets its setup.
    const UnitAnswers held = cal.answers();
    EXPECT_TRUE(held.complete());
    EXPECT_EQ(held.family, UnitFamily::mavrodek);
    EXPECT_EQ(held.software, "93.10.80");
    EXPECT_EQ(held.date, "03/14/19");
    EXPECT_EQ(held.blocks[remcal::block_SETUP], setup_line);

    struct Case {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers; a row makes one
        // change at most.
        void (*change)(UnitAnswers&);
        bool same;
    } const cases[] = {
        {"nothing", [](UnitAnswers&) {}, true},
        {"the software", [](UnitAnswers& a) { a.software = "93.10.81"; }, false},
        {"the date", [](UnitAnswers& a) { a.date = "03/14/20"; }, false},
        {"the family", [](UnitAnswers& a) { a.family = UnitFamily::ventrix; }, false},
        {"a block", [](UnitAnswers& a) { a.blocks[remcal::block_SETUP2] += "x"; }, false},
        {"a block missing", [](UnitAnswers& a) { a.blocks[remcal::block_SETUPD].clear(); }, false},
        {"no identity", [](UnitAnswers& a) { a.family = UnitFamily::none; }, false},
    };
    for (const Case& c : cases) {
        // Starts again from the full answers, so the change of one row does not carry over into
        // the next.
        UnitAnswers now = held;
        c.change(now);
        EXPECT_EQ(same_unit(held, now), c.same) << c.what;
        // Asked both ways round, because the result must not depend on which answer is the older
        // one, also when only one side lacks a block or the identity.
        EXPECT_EQ(same_unit(now, held), c.same) << c.what;
    }

    // Empties the block lines but keeps the version's identity, so the answers are incomplete
    // until the blocks are read again.
    cal.forget_setup();
    EXPECT_TRUE(cal.answers().has_identity());
    EXPECT_FALSE(cal.answers().complete());
    for (const wxString& block : cal.answers().blocks)
        EXPECT_TRUE(block.empty());
}

}  // namespace
