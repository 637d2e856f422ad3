#include "atomic_file.h"

#include <algorithm>
#include <windows.h>

#include "windows_text.h"

namespace {

// A name beside `file` that no other file has yet, made empty and open for
// writing; INVALID_HANDLE_VALUE when the folder takes none.
HANDLE new_file_beside(const std::wstring& file, std::wstring* name)
{
    static LONG made = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = file + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(InterlockedIncrement(&made)) + L".new";
        const HANDLE handle =
            CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE handle, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(handle, text.data() + written, chunk, &wrote, nullptr) || wrote == 0)
            return false;
        written += wrote;
    }
    return true;
}

}  // namespace

// Links among settings and setup files are rare on Windows and need rights
// an account seldom has: a link in the way is replaced itself.
std::string file_behind_links(const std::string& path)
{
    return path;
}

bool replace_file_whole(const std::string& path, const TextPieces& next_piece, std::string* error)
{
    const std::wstring file = wide_text(path);
    const std::size_t slash = file.find_last_of(L"\\/");
    const std::string folder = slash == std::wstring::npos ? "." : utf8_text(file.substr(0, slash));

    std::wstring temporary;
    const HANDLE handle = new_file_beside(file, &temporary);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = folder + ": " + system_error_text(GetLastError());
        return false;
    }
    // On disk before the rename, so that a crash leaves the old file or the
    // whole new one; the rename itself goes through to the disk.
    bool saved = true;
    for (std::string piece; saved && next_piece(piece);)
        saved = write_all(handle, piece);
    saved = saved && FlushFileBuffers(handle);
    DWORD failure = GetLastError();
    if (!CloseHandle(handle) && saved) {
        saved = false;
        failure = GetLastError();
    }
    if (saved && !MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        saved = false;
        failure = GetLastError();
    }
    if (!saved) {
        *error = path + ": " + system_error_text(failure);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
