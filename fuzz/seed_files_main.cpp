// Writes the seed inputs of the setup-file reader: the setup file of each
// seed unit (seeds.h) as the program saves it, from the simulated
// unit's own replies, so that the seeds hold every field of today's layouts
// whatever changes in them. The build runs it:
//
//   fuzz_seed_files FOLDER
//
// writes FOLDER/<unit> for each unit whose every block reads whole (a unit
// reporting a field without a value is not saved), each file once, and
// FOLDER/<unit>-edited, the same file as an editor on Windows leaves it: a
// byte-order mark, CR LF line ends, tabs and comments of its own.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "remcal.h"
#include "seeds.h"
#include "setup_file.h"
#include "sim_options.h"

namespace {

// The unit's answers as the program takes them; false when a reply did not
// read whole.
bool read_unit(const UnitBehaviour& unit, remcal& cal)
{
    if (!cal.parse_ver(wxString::FromAscii(unit.identity.version_reply().c_str())).StartsWith("OK"))
        return false;
    bool whole = cal.parse_setup(wxString::FromAscii(unit.memory.setup_reply().c_str())) &&
                 cal.parse_setup2(wxString::FromAscii(unit.memory.setup2_reply(cal.has_OAT_cal).c_str()));
    if (unit.identity.is_mavrodek())
        whole = whole && cal.parse_setupD(wxString::FromAscii(unit.memory.setupD_reply().c_str()));
    for (const SetupBlock block : family_blocks(cal.answers().family))
        whole = whole && cal.unread_fields(block) == 0;
    return whole;
}

// The file as an editor on Windows may leave it: a byte-order mark, CR LF
// line ends, tabs for blanks, comments of its own.
std::string edited(const std::string& text)
{
    std::string crlf = "\xEF\xBB\xBF";
    for (const char c : "# edited by hand\n" + text + "\t# the end\n")
        crlf += c == '\n' ? std::string("\r\n") : c == ' ' ? std::string("\t") : std::string(1, c);
    return crlf;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_files FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code failed;
    std::filesystem::remove_all(folder, failed);
    std::filesystem::create_directories(folder);
    std::set<std::string> written;  // each file once
    for (const SeedUnit& seed : seed_units()) {
        SimOptions options;
        const std::string problem = parse_options(seed.options, options);
        if (!problem.empty()) {
            std::fprintf(stderr, "fuzz_seed_files: %s: %s\n", seed.name.c_str(), problem.c_str());
            return 1;
        }
        remcal cal;
        if (!read_unit(options.unit, cal))
            continue;
        const std::string text = setup_file_text(setup_file_of_unit(cal), cal);
        if (!read_setup_file(text, cal).ok || !read_setup_file(edited(text), cal).ok) {
            std::fprintf(stderr, "fuzz_seed_files: %s: the program refuses the file it wrote\n", seed.name.c_str());
            return 1;
        }
        if (!written.insert(text).second)
            continue;
        if (!write_seed("fuzz_seed_files", folder / seed.name, text) ||
            !write_seed("fuzz_seed_files", folder / (seed.name + "-edited"), edited(text)))
            return 1;
    }
    return 0;
}
