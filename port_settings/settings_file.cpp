#include "settings_file.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "atomic_file.h"
#include "printable.h"
#include "settings_place.h"
#include "whole_file.h"

namespace {

// Far more than nine device paths: anything larger is not ours.
constexpr std::size_t largest_file = 64 * 1024;

// Each problem once in the program's run, although the file is read again
// at every open and every dialog.
void tell_once(const std::string& problem)
{
    static std::mutex told_mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(told_mutex);
    if (told.insert(problem).second)
        std::fprintf(stderr, "quorvex: %s\n", printable_text(problem).c_str());
}

}  // namespace

std::vector<std::string> settings_file_notes(const std::string& path, const std::vector<std::string>& problems)
{
    // A file that is not a settings file at all would give a line for each
    // of its lines: the first few say enough.
    const std::size_t told_alone = 3;
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < problems.size() && i < told_alone; ++i)
        notes.push_back(path + ": " + problems[i] + "; ignored");
    if (problems.size() > told_alone) {
        const std::size_t more = problems.size() - told_alone;
        notes.push_back(path + ": " + std::to_string(more) + (more == 1 ? " more line" : " more lines") + " ignored");
    }
    return notes;
}

PortAssignments load_port_assignments()
{
    const std::string path = settings_file_path();
    if (path.empty())
        return PortAssignments();
    const FileReading file = read_small_file(path, largest_file);
    if (!file.ok) {
        if (!file.missing)
            tell_once(path + ": " + (file.too_large ? std::string("too large for a settings file") : file.problem) +
                      "; no COM port assignment used");
        return PortAssignments();
    }
    std::vector<std::string> problems;
    const PortAssignments assignments = parse_port_assignments(file.text, &problems);
    for (const std::string& note : settings_file_notes(path, problems))
        tell_once(note);
    return assignments;
}

bool save_port_assignments(const PortAssignments& assignments, std::string* error)
{
    const std::string path = settings_file_path();
    if (path.empty()) {
        *error = "no home folder is known, so there is no place for the settings file";
        return false;
    }
    const std::string file = file_behind_links(path);
    if (!make_settings_folder(file, error))
        return false;
    return replace_file_whole(file, format_port_assignments(assignments), error);
}
