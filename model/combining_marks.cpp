/*
 * Finds a code point by binary search in a table of inclusive ranges, which must stay in ascending
 * order without overlaps.
 */
#include "combining_marks.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeRange {
    std::uint32_t first;
    std::uint32_t last;
};

constexpr CodeRange marks[] = {
#include "combining_marks_table.inc"
};

}  // namespace

bool is_combining_mark(std::uint32_t code_point)
{
    // The first range that does not end before the character.
    const auto* range = std::lower_bound(std::begin(marks), std::end(marks), code_point,
                                         [](const CodeRange& each, std::uint32_t c) { return each.last < c; });
    // A code point in a gap lies below the found range's first.
    return range != std::end(marks) && range->first <= code_point;
}
