// Every setup value of the model, by the field table, to show that a refused
// line changed nothing.
#pragma once

#include <vector>

#include "remcal.h"

inline std::vector<int> setup_snapshot(const remcal& cal)
{
    std::vector<int> values;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry)
        values.push_back(cal.setup_value(entry->field));
    return values;
}
