// Whether an input got past its target's first check: a line of its reply's
// layout, a file the reader takes. The corpus replay counts these for each
// corpus, so that one whose inputs no longer reach the code behind that
// check (a layout changed since they were saved) is seen instead of being
// replayed to no purpose; under the fuzzer nothing reads the count.
#pragma once

#include <cstddef>

inline std::size_t fuzz_inputs_past_first_check = 0;

inline void fuzz_first_check(bool passed)
{
    if (passed)
        ++fuzz_inputs_past_first_check;
}
