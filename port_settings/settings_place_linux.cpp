#include "settings_place.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings_file.h"

namespace {

std::string home_folder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// Makes `folder` and the folders above it that are missing.
bool make_folders(const std::string& folder, std::string* error)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        *error = folder + ": not a folder";
        return false;
    }
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_folders(folder.substr(0, slash), error))
        return false;
    // Only the account reads its settings, as for every folder of its own
    // configuration.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string settings_file_path()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base
    // directory rules say.
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/')
        config = xdg;
    else if (const std::string home = home_folder(); !home.empty())
        config = home + "/.config";
    else
        return std::string();
    return config + "/quorvex/quorvex.conf";
}

bool make_settings_folder(const std::string& file, std::string* error)
{
    return make_folders(file.substr(0, file.find_last_of('/')), error);
}
