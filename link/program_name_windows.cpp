#include "program_name.h"

#include <string>
#include <windows.h>

// The executable's name without its folder and ".exe", as the Linux build
// names itself.
const char* program_name()
{
    static const std::string name = [] {
        char path[MAX_PATH] = "";
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string file(path, length);
        file.erase(0, file.find_last_of("\\/") + 1);
        if (file.size() > 4 && _stricmp(file.c_str() + file.size() - 4, ".exe") == 0)
            file.erase(file.size() - 4);
        return file;
    }();
    return name.c_str();
}
