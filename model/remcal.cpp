// Construction of the model: its choice tables and fault texts.
#include "remcal.h"

#include <iterator>

namespace {

// The row number is the setup code, so in this and the other choice tables a new text may be
// appended, but no row may be moved or removed.
const char* const SSEC_data[] = {
    "None",          "MU-300",      "Citation 501", "Cessna 525", "Cessna 550",   "Cessna 560a",
    "Cessna 560b",   "Cessna 650",  "Saber 65",     "WestWind",   "Lear 24",      "HS125-3A",
    "Falcon 20-F",   "Falcon 20-CDE", "Lear 25D",   "Douglas DC8", "Beech 400",   "707 321BA",
    "Citation S550", "Falcon 10",   "Falcon 50",    "125-700A",   "Lear 35",      "Lear 55",
    "Sabre 60",      "JetStar 2",   "Antonov12",    "Antonov24",  "Antonov26",    "Antonov30",
    "YAK 40",
};

const char* const altim_data[] = {
    "None",   "Type 1", "Type 2", "Type 3",  "Type 4",  "Type 5",
    "Type 6", "Type 7", "Type 8", "Type 9",  "Type 10", "Type 11",
};

const char* const lorIn_data[] = {
    "Trimble", "Arnav", "Bendix", "Garmin", "Northstar", "Foster", "IIMrw 6xx", "Flow Mtr",
};

const char* const lorOut_data[] = {
    "Format Z", "Format X", "Generic", "Surveyor", "Bendix C",
    "Bendix D", "Tavmor T", "Bendix B", "Garmin G",
};

// The rows stand in code order, not by weight: the 6.5 and 6.35 pound units come after kilos, at
// codes 5 and 6.
const char* const fuelUnit_data[] = {
    "Gallons", "Litres", "Lbs 5.8", "Lbs 6.7", "Kilos", "Lbs 6.5", "Lbs 6.35",
};

// Code 0 is 45 minutes; the others rise by five from 10.
const char* const fuelEnd_data[] = {
    "45 min", "10 min", "15 min", "20 min", "25 min", "30 min", "35 min", "40 min",
};

// Every row is six characters wide, hence the two blanks in the first two.
const char* const fuelDelay_data[] = {
    "0  sec",  "5  sec",  "10 sec", "15 sec", "20 sec",
    "25 sec", "30 sec", "35 sec", "40 sec", "45 sec",
};

const char* const OATCal_data[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
};

// Indexed by fault code, so codes without a text of their own keep a filler row; dropping those
// from 33 to 49 would move code 50 away from its text.
const char* const diagErrs_data[] = {
    "fault",                   // 0: the unit's generic fault, or an unreadable field
    "PALT checksum error",     "PALT out of range",    "IAS checksum error", "IAS out of range",
    "OAT range",               "fault",                "fault",              "fault",
    "fault",                   "IAS < 100 knots",      "TAS out of range",   "DALT out of range",
    "OAT out of limit",        "MACH out of limit",    "Temp out of limit",  "PALT out of limit",
    "Airspeed out of range",   "IAS < 100",            "PALT Table Gap Error", "Heading Error",
    "Heading Angle",           "Track error",          "Track angle",        "TAS error",
    "Drift error",             "In a turn",            "Accel in TAS",       "Low IAS",
    "Sens. Temp",              "No Mag. Var.",         "Serial EE checksum", "Serial EE bad",
    "fault", "fault", "fault", "fault", "fault", "fault", "fault", "fault", "fault",  // 33 to 41
    "fault", "fault", "fault", "fault", "fault", "fault", "fault", "fault",           // 42 to 49
    "VSP too large",
};

const int tc_diagErrs = static_cast<int>(std::size(diagErrs_data));
// The array takes its size from its rows, so without this check a lost or doubled row would
// silently shift the texts after it.
static_assert(std::size(diagErrs_data) == 51, "fault codes 0 to 50 each have a text");

// N is deduced from the array itself, so the row count passed on cannot drift from the table.
template <size_t N>
wxArrayString* table(const char* const (&texts)[N])
{
    return remcal::stuff_array(static_cast<int>(N), texts);
}

// The list's storage lasts only for the calling expression, which is enough because stuff_array
// copies each text into a wxString.
wxArrayString* short_table(std::initializer_list<const char*> texts)
{
    return remcal::stuff_array(static_cast<int>(texts.size()), texts.begin());
}

}  // namespace

// Each table is a separate heap array made here and freed in the destructor, so a new table needs
// a line in both. The initialisers follow the declaration order, which is the order C++ runs them
// in.
remcal::remcal()
    : SSECTypes(table(SSEC_data)),
      altimTypes(table(altim_data)),
      SSMTypes(short_table({"NCD", "OK"})),
      ABCTypes(short_table({"Standard", "Alternate"})),
      engineTypes(short_table({"Single", "Twin", "No fuel"})),
      OATTypes(short_table({"Tavmor", "Rosemnt 1", "Rosemnt 2"})),
      baroPref(short_table({"Inches HG", "Millibars"})),
      lorInTypes(table(lorIn_data)),
      lorOutTypes(table(lorOut_data)),
      // Code 0 is 9600, not 1200.
      lorBaudTypes(short_table({"9600", "1200", "2400", "4800"})),
      fuelUnitTypes(table(fuelUnit_data)),
      fuelSysTypes(short_table({"Injected", "Carburated"})),
      fuelEndTypes(table(fuelEnd_data)),
      fuelDelayTypes(table(fuelDelay_data)),
      OATCal(table(OATCal_data))
{
}

// Copying the model is disabled, so no second model can delete the same tables; pointers taken
// from them are valid only while the model lives.
remcal::~remcal()
{
    delete SSECTypes;
    delete altimTypes;
    delete SSMTypes;
    delete ABCTypes;
    delete engineTypes;
    delete OATTypes;
    delete baroPref;
    delete lorInTypes;
    delete lorOutTypes;
    delete lorBaudTypes;
    delete fuelUnitTypes;
    delete fuelSysTypes;
    delete fuelEndTypes;
    delete fuelDelayTypes;
    delete OATCal;
}

// The caller owns the returned array. The count must not exceed the entries in da_data, which
// cannot be checked here; zero gives an empty array.
wxArrayString* remcal::stuff_array(int count, const char* const* da_data)
{
    auto rows = new wxArrayString;
    for (int i = 0; i < count; ++i)
        rows->Add(da_data[i]);
    return rows;
}

// Code 50 gives "VSP too large", while 51 and -1 give "fault". Since parse_field sets -1 for a
// valid reading, a caller must test for that before asking for a text.
wxString remcal::get_fault_str(int index) const
{
    // A two-digit fault field can carry 51 to 99, which have no row.
    if (index < 0 || index >= tc_diagErrs)
        return diagErrs_data[0];
    return diagErrs_data[index];
}
