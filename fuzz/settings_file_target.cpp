// The settings file's reader under the fuzzer: the input is the whole file,
// which a technician may edit by hand. Whatever it holds, the reader keeps
// its promises:
//
// - a device it assigns is a path from the root, free of control
//   characters;
// - what it tells on standard error is a few lines, each one line of
//   printable text, about the lines left out in the order of the file;
// - the file Assign Devices would save from what it read reads back as the
//   same assignments, with nothing to tell.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_reach.h"
#include "port_assignments.h"
#include "printable.h"
#include "settings_file.h"

namespace {

bool has_control_character(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

// The line a problem names: "line 12: ..." gives 12.
long line_named(const std::string& problem)
{
    fuzz_check(problem.compare(0, 5, "line ") == 0, "a problem names its line");
    return std::stol(problem.substr(5));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const PortAssignments assignments = parse_port_assignments(text, &problems);
    fuzz_first_check(problems.empty());

    for (const std::string& device : assignments.device)
        fuzz_check(device.empty() || (device.front() == '/' && !has_control_character(device)),
                   "a device assigned is a path from the root");

    long previous = 0;
    for (const std::string& problem : problems) {
        const long line = line_named(problem);
        fuzz_check(line > previous, "problems come one a line, in the order of the lines");
        previous = line;
    }
    const std::vector<std::string> notes = settings_file_notes("/home/technician/.config/quorvex/quorvex.conf", problems);
    fuzz_check(notes.size() <= 4, "a few lines are told, whatever the file");
    for (const std::string& note : notes)
        fuzz_check(!has_control_character(printable_text(note)), "each note is told as one printable line");

    std::vector<std::string> saved_problems;
    const PortAssignments saved = parse_port_assignments(format_port_assignments(assignments), &saved_problems);
    fuzz_check(saved.device == assignments.device, "the file saved from the assignments reads back the same");
    fuzz_check(saved_problems.empty(), "the file saved from the assignments has nothing to tell");
    return 0;
}
