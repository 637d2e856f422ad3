// One reply parser of the unit model under the fuzzer: the whole input is
// one received line. Whatever the parser accepted is then read back the ways
// the program reads it (the setup report, the setup-write commands, the fault
// texts), so that a stored value the rest of the model cannot take shows up
// here too.
//
// QUORVEX_FUZZ_PARSER names the remcal member under test.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_input.h"
#include "remcal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    remcal cal;
    const wxString line = line_from_bytes(data, size);
    (void)cal.QUORVEX_FUZZ_PARSER(line);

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
    return 0;
}
