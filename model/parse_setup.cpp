// The three setup replies: fixed-width templates whose fields are copied into
// the setup members. A field that does not convert is skipped; a line that
// misses its template changes nothing.
#include "field_codec.h"
#include "remcal.h"

using field_codec::matches_template;
using field_codec::store_code;
using field_codec::store_int;

namespace {

// The bit of field `number` when it did not convert.
unsigned missed(int number, bool converted)
{
    return converted ? 0u : 1u << (number - 1);
}

}  // namespace

bool remcal::parse_setup(const wxString& in_str)
{
    if (!matches_template(in_str, 49, "~SETUP=", {9, 12, 15, 21, 27, 32, 37, 40, 43, 46}))
        return false;
    unsigned misses = missed(1, store_code(in_str, 7, 2, &loran_in));
    misses |= missed(2, store_code(in_str, 10, 2, &loran_out));
    misses |= missed(3, store_code(in_str, 13, 2, &loran_baud));
    misses |= missed(4, store_int(in_str, 16, 5, &K_factor[0]));
    misses |= missed(5, store_int(in_str, 22, 5, &K_factor[1]));
    misses |= missed(6, store_int(in_str, 28, 4, &K_offset[0]));
    misses |= missed(7, store_int(in_str, 33, 4, &K_offset[1]));
    misses |= missed(8, store_code(in_str, 38, 2, &fuel_units));
    misses |= missed(9, store_code(in_str, 41, 2, &eng_type));
    misses |= missed(10, store_code(in_str, 44, 2, &SSEC_type));
    misses |= missed(11, store_code(in_str, 47, 2, &fSensor_type));
    setup_taken(block_SETUP, misses);
    return true;
}

bool remcal::parse_setupD(const wxString& in_str)
{
    if (!matches_template(in_str, 25, "~SETUPD=", {10, 16, 22}))
        return false;
    unsigned misses = missed(1, store_code(in_str, 8, 2, &fEndur_type));
    misses |= missed(2, store_int(in_str, 11, 5, &fuel_low));
    misses |= missed(3, store_int(in_str, 17, 5, &fuel_full));
    misses |= missed(4, store_code(in_str, 23, 2, &baro_type));
    setup_taken(block_SETUPD, misses);
    return true;
}

// The layout a line must have follows from the unit's software (has_OAT_cal),
// not from the line: a line of the other layout is refused.
bool remcal::parse_setup2(const wxString& in_str)
{
    if (has_OAT_cal) {
        if (!matches_template(in_str, 30, "~SETUP2=", {10, 12, 14, 16, 19, 21, 24, 27}))
            return false;
        parse_S2a(in_str);
        unsigned misses = setup_missed[block_SETUP2];
        misses |= missed(7, store_code(in_str, 22, 2, &OAT_A_cal));
        misses |= missed(8, store_code(in_str, 25, 2, &OAT_B_cal));
        misses |= missed(9, store_code(in_str, 28, 2, &OAT_C_cal));
        setup_taken(block_SETUP2, misses);
        return true;
    }
    // The old layout's three five-character fields after field 6 are not read.
    if (!matches_template(in_str, 39, "~SETUP2=", {10, 12, 14, 16, 19, 21, 27, 33}))
        return false;
    parse_S2a(in_str);
    setup_taken(block_SETUP2, setup_missed[block_SETUP2]);
    return true;
}

// Leaves the fields that did not convert in setup_missed for parse_setup2.
bool remcal::parse_S2a(const wxString& in_str)
{
    unsigned misses = missed(1, store_code(in_str, 8, 2, &altim_type));
    misses |= missed(2, store_code(in_str, 11, 1, &fSys_type));
    misses |= missed(3, store_code(in_str, 13, 1, &OAT_type));
    misses |= missed(4, store_code(in_str, 15, 1, &ABC_type));
    misses |= missed(5, store_code(in_str, 17, 2, &fDelay_type));
    misses |= missed(6, store_code(in_str, 20, 1, &SSM_type));
    setup_missed[block_SETUP2] = misses;
    return true;
}

void remcal::setup_taken(SetupBlock block, unsigned missed_fields)
{
    setup_missed[block] = missed_fields;
    setup_read[block] = missed_fields == 0;
}

void remcal::forget_setup()
{
    for (int block = 0; block < setup_block_count; ++block) {
        setup_read[block] = false;
        setup_missed[block] = ~0u;
    }
}

bool remcal::test_setup()
{
    return parse_setup("~SETUP=02,04,00,07700,07700,0000,0000,00,01,00,00");
}
