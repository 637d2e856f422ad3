// Which characters print as part of the one before them (a combining accent,
// a vowel sign): a table of our own, the same on every platform.
#pragma once

#include <cstdint>

bool is_combining_mark(std::uint32_t code_point);
