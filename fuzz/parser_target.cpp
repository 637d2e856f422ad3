// One reply parser of the unit model under the fuzzer: the whole input is
// one received line, taken by a unit with and one without the OAT
// calibration codes. Whatever the parser accepted is then read back the ways
// the program reads it (the setup report, the setup-write commands, the fault
// texts), so that a stored value the rest of the model cannot take shows up
// here too.
//
// QUORVEX_FUZZ_PARSER names the remcal member under test.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "fuzz_input.h"
#include "fuzz_reach.h"
#include "remcal.h"

namespace {

// The parsers say whether they took the line: the version's with a text
// that begins "OK", the others with true.
template <typename Outcome>
bool took(const Outcome& outcome)
{
    if constexpr (std::is_same_v<Outcome, bool>)
        return outcome;
    else
        return outcome.StartsWith("OK");
}

// The line taken by a model whose unit has, or has not, the OAT calibration
// codes (the "~SETUP2=" layouts differ), then read back; whether the parser
// took it.
bool take_line(const wxString& line, bool calibration)
{
    remcal cal;
    cal.has_OAT_cal = calibration;
    const bool taken = took(cal.QUORVEX_FUZZ_PARSER(line));

    std::unique_ptr<wxString> report(cal.get_config("PN 1", "SN 1"));
    // Every setup field written back as the form would hold it.
    FieldValues held{};
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        const int value = cal.setup_value(entry->field);
        held[field_index(entry->field)] = entry->value == FieldValue::tens ? value * 10 : value;
    }
    for (int block = 0; block < setup_block_count; ++block)
        (void)cal.write_command(SetupBlock(block), held);
    for (int fault : {cal.get_PALT_fault(), cal.get_DALT_fault(), cal.get_BALT_fault(), cal.get_baro_fault(),
                      cal.get_MACH_fault(), cal.get_OAT_fault(), cal.get_TAT_fault(), cal.get_MHdg_fault()})
        (void)cal.get_fault_str(fault);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const wxString line = line_from_bytes(data, size);
    const bool with_codes = take_line(line, true);
    const bool without_codes = take_line(line, false);
    fuzz_first_check(with_codes || without_codes);
    return 0;
}
