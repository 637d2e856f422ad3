/*
 * Cuts the name from the executable's path once; the static string keeps the returned pointer
 * valid.
 */
#include "program_name.h"

#include <string>
#include <windows.h>

const char* program_name()
{
    // The executable's name without its folder and its ".exe".
    static const std::string name = [] {
        char path[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string whole(path, length);
        // With no separator found, npos + 1 wraps to 0 and nothing is erased.
        whole.erase(0, whole.find_last_of("\\/") + 1);
        const std::size_t dot = whole.rfind('.');
        if (dot != std::string::npos && dot > 0)
            whole.erase(dot);
        return whole.empty() ? std::string("quorvex") : whole;
    }();
    return name.c_str();
}
