#include <thread>
#include <gtest/gtest.h>

#include "remcal.h"
#include "unit_lines.h"
#include "unit_setup.h"

namespace {

TEST(Remcal, NewModelKnowsNoUnitAndShowsItsFirstReadingsAsValid)
{
    remcal cal;
    EXPECT_EQ(cal.get_uType(), "");
    EXPECT_EQ(cal.get_uVer(), "");
    EXPECT_EQ(cal.get_uSWVer(), "");
    EXPECT_EQ(cal.get_uSWDat(), "");
    EXPECT_EQ(cal.get_unit_sw_fam(), -1);
    EXPECT_EQ(cal.get_unit_sw_seq(), -1);
    EXPECT_EQ(cal.get_unit_sw_rev(), -1);
    // Calibration is assumed until a version line says otherwise.
    EXPECT_TRUE(cal.has_OAT_cal);

    // These faults start at -1, not at 0 like the group below, so the two groups must not be
    // merged.
    const int valid_at_start[] = {
        cal.get_PALT_fault(), cal.get_DALT_fault(), cal.get_IAS_fault(), cal.get_TAS_fault(),
        cal.get_MACH_fault(), cal.get_ADTmp_fault(), cal.get_VSP_fault(), cal.get_duty_fault(),
    };
    for (int fault : valid_at_start)
        EXPECT_EQ(fault, -1);
    const int zero_at_start[] = {
        cal.get_BALT_fault(), cal.get_OAT_fault(),  cal.get_TAT_fault(),  cal.get_MHdg_fault(),
        cal.get_baro_fault(), cal.get_LGPH_fault(), cal.get_RGPH_fault(), cal.get_mLKF_fault(),
        cal.get_mRKF_fault(), cal.getKFactor(0),    cal.getKFactor(1),    cal.getFuelFull(),
        cal.getNavIn(),       cal.getSSEC(),        cal.getOAT_C(),       cal.get_5Vv(),
    };
    for (int value : zero_at_start)
        EXPECT_EQ(value, 0);
}

// One expected choice table: which array of the model to look at, a name for failure messages, the
// row count and the texts at both ends. A row's index is the code that the unit's fields carry, so
// an inserted or lost row would shift the meaning of the codes after it.
struct TableCase {
    // Points to a member that is itself a pointer, so it names a table without belonging to one
    // particular model.
    wxArrayString* remcal::*table;
    const char* name;
    size_t rows;
    const char* first;
    const char* last;
};

TEST(Remcal, ChoiceTablesHoldTheirRowsByCode)
{
    const TableCase cases[] = {
        {&remcal::SSECTypes, "SSECTypes", 31, "None", "YAK 40"},
        {&remcal::altimTypes, "altimTypes", 12, "None", "Type 11"},
        {&remcal::SSMTypes, "SSMTypes", 2, "NCD", "OK"},
        {&remcal::ABCTypes, "ABCTypes", 2, "Standard", "Alternate"},
        {&remcal::engineTypes, "engineTypes", 3, "Single", "No fuel"},
        {&remcal::OATTypes, "OATTypes", 3, "Tavmor", "Rosemnt 2"},
        {&remcal::baroPref, "baroPref", 2, "Inches HG", "Millibars"},
        {&remcal::lorInTypes, "lorInTypes", 8, "Trimble", "Flow Mtr"},
        {&remcal::lorOutTypes, "lorOutTypes", 9, "Format Z", "Garmin G"},
        {&remcal::lorBaudTypes, "lorBaudTypes", 4, "9600", "4800"},
        {&remcal::fuelUnitTypes, "fuelUnitTypes", 7, "Gallons", "Lbs 6.35"},
        {&remcal::fuelSysTypes, "fuelSysTypes", 2, "Injected", "Carburated"},
        {&remcal::fuelEndTypes, "fuelEndTypes", 8, "45 min", "40 min"},
        {&remcal::fuelDelayTypes, "fuelDelayTypes", 10, "0  sec", "45 sec"},
        {&remcal::OATCal, "OATCal", 16, "0", "15"},
    };
    remcal cal;
    for (const TableCase& c : cases) {
        // The inner expression picks this model's array pointer and the outer star follows it. The
        // row count is asserted first because rows[0] and Last() need an array that is not empty.
        const wxArrayString& rows = *(cal.*c.table);
        ASSERT_EQ(rows.GetCount(), c.rows) << c.name;
        EXPECT_EQ(rows[0], c.first) << c.name;
        EXPECT_EQ(rows.Last(), c.last) << c.name;
    }
    // Rows whose texts are easy to get wrong.
    EXPECT_EQ((*cal.SSECTypes)[8], "Saber 65");
    EXPECT_EQ((*cal.SSECTypes)[24], "Sabre 60");
    EXPECT_EQ((*cal.SSECTypes)[13], "Falcon 20-CDE");
    EXPECT_EQ((*cal.lorBaudTypes)[1], "1200");
    EXPECT_EQ((*cal.fuelEndTypes)[1], "10 min");
    EXPECT_EQ((*cal.fuelDelayTypes)[1], "5  sec");
    EXPECT_EQ((*cal.fuelDelayTypes)[2], "10 sec");
    EXPECT_EQ((*cal.lorInTypes)[6], "IIMrw 6xx");
    for (size_t code = 0; code < 16; ++code)
        EXPECT_EQ((*cal.OATCal)[code], wxString::Format("%zu", code));
    // The delay texts are padded to equal length: "5  sec" has two blanks where "10 sec" has one.
    for (size_t code = 0; code < cal.fuelDelayTypes->GetCount(); ++code)
        EXPECT_EQ((*cal.fuelDelayTypes)[code].length(), 6u) << code;
}

TEST(Remcal, StuffArrayTakesTheFirstCountTexts)
{
    // Three texts are on offer and the count of 2 alone decides where copying stops, so "c" must
    // not appear.
    const char* const texts[] = {"a", "b", "c"};
    wxArrayString* rows = remcal::stuff_array(2, texts);
    ASSERT_EQ(rows->GetCount(), 2u);
    EXPECT_EQ((*rows)[0], "a");
    EXPECT_EQ((*rows)[1], "b");
    // The array returned by stuff_array belongs to the caller.
    delete rows;
}

TEST(Remcal, FaultTextsByCodeAndGenericFaultOutsideTheTable)
{
    remcal cal;
    // Codes with no text of their own, such as 6, 33, 49 and 51, give the same generic text as
    // codes below or far above the table, so a caller may pass a code without checking its range.
    const std::pair<int, const char*> cases[] = {
        {0, "fault"},           {1, "PALT checksum error"}, {5, "OAT range"},
        {6, "fault"},           {10, "IAS < 100 knots"},    {16, "PALT out of limit"},
        {18, "IAS < 100"},      {19, "PALT Table Gap Error"}, {30, "No Mag. Var."},
        {32, "Serial EE bad"},  {33, "fault"},              {49, "fault"},
        {50, "VSP too large"},  {51, "fault"},              {99, "fault"},
        {-1, "fault"},          {100000, "fault"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(cal.get_fault_str(code), text) << code;
}

TEST(Remcal, PressureAltitudeReadsAsWholeFeetTruncatedTowardZero)
{
    using namespace unit_lines;
    remcal cal;
    // The altitude goes in at column 9, and both texts used here are six characters wide, blanks
    // included.
    auto master = [](const std::string& palt) {
        return wx(fixed(46, "~MASTER,", {7, 15, 23, 30, 37, 42},
                        {{9, palt}, {25, "123.4"}, {32, " 21.5"}, {39, " 50"}}));
    };
    ASSERT_TRUE(cal.parse_master(master(" -12.7")));
    // Rounding or flooring would give -13 here, and rounding would turn 99.9 below into 100.
    EXPECT_EQ(cal.get_PALT(), -12);
    ASSERT_TRUE(cal.parse_master(master("  99.9")));
    EXPECT_EQ(cal.get_PALT(), 99);
}

TEST(Remcal, KFactorAndOffsetAccessorsByIndex)
{
    remcal cal;
    const UnitMemory unit =
        unit_setup::holding({{"K_factor_L", 7700}, {"K_factor_R", 1234}, {"K_offset_L", 12}, {"K_offset_R", 34}});
    ASSERT_TRUE(cal.parse_setup(unit_lines::wx(unit.setup_reply())));
    EXPECT_EQ(cal.getKFactor(0), 7700);  // tens of pulses per gallon: 77000
    EXPECT_EQ(cal.getKFactor(1), 1234);
    EXPECT_EQ(cal.getOffset(0), 12);
    EXPECT_EQ(cal.getOffset(1), 34);
}

TEST(Remcal, MutexGuardsTheModelForItsUsers)
{
    remcal cal;
    {
        // The inner braces end the locker's life, and so release the mutex, before the TryLock
        // further down.
        wxMutexLocker lock(cal.get_mutex());
        ASSERT_TRUE(lock.IsOk());
        // Another thread finds it taken.
        wxMutexError other_thread_try = wxMUTEX_NO_ERROR;
        // The attempt runs in a thread of its own because the question is exclusion between
        // threads, not one thread locking twice. join() comes before the result is read, so the
        // write through the reference is finished by then.
        std::thread([&] { other_thread_try = cal.get_mutex().TryLock(); }).join();
        EXPECT_EQ(other_thread_try, wxMUTEX_BUSY);
    }
    // A successful TryLock holds the mutex, so it has to be unlocked before cal is destroyed.
    EXPECT_EQ(cal.get_mutex().TryLock(), wxMUTEX_NO_ERROR);
    cal.get_mutex().Unlock();
}

}  // namespace
