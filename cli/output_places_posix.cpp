/*
 * Answers from stat, access and isatty alone, so asking creates no file.
 */
#include "output_places.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool can_replace(const std::string& path, std::string* error)
{
    const std::size_t slash = path.find_last_of('/');
    // "a.csv" gives ".", "/a.csv" gives "/" and "out/a.csv" gives "out".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = path + ": a folder, not a file";
        return false;
    }
    // A new entry needs both write and search permission on its folder.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        *error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool error_output_is_terminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool output_redraws_in_place()
{
    return isatty(STDOUT_FILENO) == 1;
}
