// Points the settings file (XDG_CONFIG_HOME; APPDATA on Windows) at an empty folder of the test
// program's own for its whole run, so that the developer's own COM port
// assignments never change a result and no test writes them.
#pragma once

#include <cstdlib>
#include <string>

#include "scratch_folder.h"

class ScratchConfig {
public:
    ScratchConfig() : folder("quorvex-config")
    {
#ifdef _WIN32
        _putenv_s("APPDATA", folder.path().c_str());
#else
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
#endif
    }

    const std::string& path() const { return folder.path(); }
    // The settings file the program reads there.
    std::string settings_file() const { return folder.path() + "/quorvex/quorvex.conf"; }

private:
    ScratchFolder folder;
};
