// Whether a file name offered to the operator has the shape given, each '#'
// a digit ("quorvex-traffic-########-######.txt"): the date and time in it
// change with every run.
#pragma once

#include <cctype>
#include <string>

inline bool has_shape(const std::string& name, const std::string& shape)
{
    if (name.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool fits = shape[i] == '#' ? std::isdigit(static_cast<unsigned char>(name[i])) != 0 : name[i] == shape[i];
        if (!fits)
            return false;
    }
    return true;
}
