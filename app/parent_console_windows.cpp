/*
 * A stream that already leads somewhere is left alone; one that does not is reopened on the
 * parent's console, and `attached` records that there is a console to let go.
 */
#include "parent_console.h"

#include <cstdio>
#include <windows.h>

namespace {

bool attached = false;

bool leads_somewhere(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void use_parent_console()
{
    const bool output_set = leads_somewhere(STD_OUTPUT_HANDLE);
    const bool errors_set = leads_somewhere(STD_ERROR_HANDLE);
    if (output_set && errors_set)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    attached = true;
    if (!output_set)
        std::freopen("CONOUT$", "w", stdout);
    if (!errors_set)
        std::freopen("CONOUT$", "w", stderr);
}

void leave_parent_console()
{
    if (!attached)
        return;
    // Text still buffered must go out while the console is there: after FreeConsole it would have
    // nowhere to go.
    std::fflush(stdout);
    std::fflush(stderr);
    FreeConsole();
    attached = false;
}
