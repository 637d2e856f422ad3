#include "whole_file.h"

#include <utility>
#include <windows.h>

#include "windows_text.h"

namespace {

// Whether the open `handle` is a file on a disk, not a folder, a pipe or a
// device.
bool is_plain_file(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

FileReading read_small_file(const std::string& path, std::size_t max_bytes)
{
    FileReading reading;
    // Backup semantics open a folder too, so that it is refused as one; the
    // file may be written or replaced by another program meanwhile.
    const HANDLE handle =
        CreateFileW(wide_text(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        reading.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        reading.problem = system_error_text(error);
        return reading;
    }
    LARGE_INTEGER size{};
    if (!is_plain_file(handle))
        reading.problem = "not a file";
    else if (!GetFileSizeEx(handle, &size))
        reading.problem = system_error_text(GetLastError());
    else if (static_cast<unsigned long long>(size.QuadPart) > max_bytes)
        reading.too_large = true;
    char buffer[4096];
    while (reading.problem.empty() && !reading.too_large) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr))
            reading.problem = system_error_text(GetLastError());
        if (got == 0)
            break;
        reading.text.append(buffer, got);
        // A file that grew while it was read.
        reading.too_large = reading.text.size() > max_bytes;
    }
    CloseHandle(handle);
    return finish_reading(std::move(reading), max_bytes);
}
