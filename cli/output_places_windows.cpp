#include "output_places.h"

#include <windows.h>

#include "windows_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

bool can_replace(const std::string& path, std::string* error)
{
    const std::wstring file = wide_text(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *error = path + ": a folder, not a file";
        return false;
    }
    // Windows tells whether a folder takes a new file only by making one:
    // an empty one, gone again when closed.
    const std::size_t slash = file.find_last_of(L"\\/");
    // For "C:\a.txt" this is "C:", and the separator added below turns it into the root.
    const std::wstring folder = slash == std::wstring::npos ? L"." : file.substr(0, slash == 0 ? 1 : slash);
    const bool ends_folder = folder.back() == L'\\' || folder.back() == L'/';
    const std::wstring trial =
        folder + (ends_folder ? L"" : L"\\") + L"quorvex-cli-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    const HANDLE handle = CreateFileW(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // CREATE_NEW never replaces a file: if the trial name is already taken, nothing is opened and
    // the folder still passes, so the handle may be invalid below.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
        *error = utf8_text(folder) + ": " + system_error_text(GetLastError());
        return false;
    }
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return true;
}

bool error_output_is_terminal()
{
    DWORD mode = 0;
    // The call fails for a file or a pipe.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool output_redraws_in_place()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode) == 0)
        return false;
    // A console older than Windows 10's takes no control sequences: it gets
    // the lines a pipe gets.
    return SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}
