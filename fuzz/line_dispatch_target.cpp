// The serial thread's line assembly with the reply dispatcher behind it,
// under the fuzzer. The input is what the unit sends; its first byte cuts it
// into reads of different sizes, so that lines split across reads are
// assembled as they would be from a real port. Every display change is
// recorded and described, as the window would take it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <wx/init.h>

#include "fuzz_reach.h"
#include "recording_display.h"
#include "remcal.h"
#include "serial.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Threads and mutexes need wxBase set up; it stays up for the whole run.
    static wxInitializer wx_base;
    return wx_base.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t read_size = 1 + data[0] % 64u;
    ++data;
    --size;

    RecordingDisplay display;
    remcal cal;
    SerialThread link(&display, &cal, 1);
    for (std::size_t at = 0; at < size; at += read_size)
        link.take_input(reinterpret_cast<const char*>(data + at), std::min(read_size, size - at));
    for (int type = 0; type < SerialThread::msg_types; ++type)
        (void)link.got_msg_type(type);
    for (const DisplayChange& change : display.all())
        (void)describe(change);
    // A conversation reaches the model once a reply of the unit's is taken.
    wxMutexLocker lock(cal.get_mutex());
    bool taken = cal.answers().has_identity();
    for (int block = 0; block < setup_block_count; ++block)
        taken = taken || cal.setup_block_read(SetupBlock(block));
    fuzz_first_check(taken);
    return 0;
}
