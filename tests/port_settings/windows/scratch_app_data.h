// Windows: points the settings file (APPDATA) at an empty folder of the
// test's own, removed with everything in it when the object goes, so that
// the account's own COM port assignments never change a result.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <windows.h>

#include "windows_text.h"

// Sets (or, when empty, removes) an environment variable for this process.
inline void set_variable(const std::string& name, const std::string& value)
{
    _wputenv_s(wide_text(name).c_str(), wide_text(value).c_str());
}

class ScratchAppData {
public:
    ScratchAppData()
    {
        wchar_t temporary[MAX_PATH + 1] = L"";
        GetTempPathW(MAX_PATH + 1, temporary);
        static int made = 0;
        const std::wstring name = std::wstring(temporary) + L"quorvex-appdata-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
        if (!CreateDirectoryW(name.c_str(), nullptr))
            throw std::runtime_error("cannot make a scratch folder");
        folder = utf8_text(name);
        set_variable("APPDATA", folder);
    }
    ~ScratchAppData()
    {
        std::error_code ignored;
        std::filesystem::remove_all(wide_text(folder), ignored);
    }
    ScratchAppData(const ScratchAppData&) = delete;
    ScratchAppData& operator=(const ScratchAppData&) = delete;

    const std::string& path() const { return folder; }
    // The settings file the program reads there.
    std::string settings_file() const { return folder + "\\quorvex\\quorvex.conf"; }

private:
    std::string folder;
};
