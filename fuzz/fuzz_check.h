// A property a target checks beyond "no crash": when it does not hold, the
// input is a finding, under the fuzzer and in the corpus replay alike.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void fuzz_check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}
