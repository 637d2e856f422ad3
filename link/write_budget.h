// How long a write to the unit may take, shared by the platform port layers.
#pragma once

#include <chrono>
#include <cstddef>

// ms_per_byte for each byte plus ms_constant.
struct WriteBudget {
    long long ms_per_byte = 10;
    long long ms_constant = 10000;

    std::chrono::milliseconds for_bytes(std::size_t count) const
    {
        return std::chrono::milliseconds(ms_per_byte * static_cast<long long>(count) + ms_constant);
    }
};
