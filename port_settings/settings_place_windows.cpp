#include "settings_place.h"

#include <cstdlib>
#include <windows.h>

#include "settings_file.h"
#include "windows_text.h"

namespace {

// "C:\Users\..." or "\\server\share\...": a folder that does not depend on
// the folder the program was started in.
bool is_absolute(const std::wstring& path)
{
    const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    return drive || path.rfind(L"\\\\", 0) == 0;
}

// Makes `folder` and the folders above it that are missing.
bool make_folders(const std::wstring& folder, std::string* error)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return true;
        *error = utf8_text(folder) + ": not a folder";
        return false;
    }
    const std::size_t slash = folder.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0 && !make_folders(folder.substr(0, slash), error))
        return false;
    // The folder takes the rights of the one above it: under %APPDATA%,
    // the account's alone.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        *error = utf8_text(folder) + ": " + system_error_text(GetLastError());
        return false;
    }
    return true;
}

}  // namespace

std::string settings_file_path()
{
    // Read wide: a user name outside the system's code page (C:\Users\Jürgen)
    // would not survive the narrow environment.
    const wchar_t* const app_data = _wgetenv(L"APPDATA");
    if (app_data == nullptr || !is_absolute(app_data))
        return std::string();
    std::wstring folder = app_data;
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return utf8_text(folder + L"quorvex\\quorvex.conf");
}

bool make_settings_folder(const std::string& file, std::string* error)
{
    const std::wstring path = wide_text(file);
    return make_folders(path.substr(0, path.find_last_of(L"\\/")), error);
}
