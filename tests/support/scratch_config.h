// Points the settings file (XDG_CONFIG_HOME) at an empty folder of the test
// program's own for its whole run, so that the developer's own COM port
// assignments never change a result and no test writes them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class ScratchConfig {
public:
    ScratchConfig()
    {
        char pattern[] = "/tmp/quorvex-config-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a scratch config folder");
        folder = pattern;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ScratchConfig()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

    const std::string& path() const { return folder; }
    // The settings file the program reads there.
    std::string settings_file() const { return folder + "/quorvex/quorvex.conf"; }

private:
    std::string folder;
};
