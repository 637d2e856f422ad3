#include "append_file.h"

#include <algorithm>
#include <windows.h>

#include "windows_text.h"

namespace {

const std::wstring pipe_folder = L"\\\\.\\pipe\\";

class WindowsAppendFile : public AppendFile {
public:
    explicit WindowsAppendFile(HANDLE file) : handle(file) {}
    ~WindowsAppendFile() override { CloseHandle(handle); }
    WindowsAppendFile(const WindowsAppendFile&) = delete;
    WindowsAppendFile& operator=(const WindowsAppendFile&) = delete;

    long append(const std::string& text, std::string* reason) override
    {
        DWORD wrote = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr)) {
            *reason = system_error_text(GetLastError());
            return -1;
        }
        // A pipe that does not wait took nothing: its buffer is full.
        if (wrote == 0 && !text.empty()) {
            *reason = "its reader is not keeping up";
            return -1;
        }
        return static_cast<long>(wrote);
    }

private:
    const HANDLE handle;
};

}  // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, std::string* error)
{
    const std::wstring name = wide_text(path);
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A file opened to append only: the system puts each write at the end
    // as it is then, so two programs logging to one file never overwrite
    // each other. A pipe has no end to append at and is written as a
    // stream, in the mode that never waits for room.
    const bool pipe = CompareStringOrdinal(name.c_str(), static_cast<int>(std::min(name.size(), pipe_folder.size())),
                                           pipe_folder.c_str(), static_cast<int>(pipe_folder.size()),
                                           TRUE) == CSTR_EQUAL;
    const HANDLE file =
        pipe ? CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, share, nullptr,
                           OPEN_EXISTING, 0, nullptr)
             : CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        *error = "cannot open " + path + ": " +
                 (pipe && reason == ERROR_FILE_NOT_FOUND ? std::string("nothing is reading the pipe; start its reader first")
                                                         : system_error_text(reason));
        return nullptr;
    }
    if (pipe) {
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        SetNamedPipeHandleState(file, &mode, nullptr, nullptr);
    }
    return std::make_unique<WindowsAppendFile>(file);
}
