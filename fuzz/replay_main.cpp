// Replays a fuzz target's corpus without the fuzzer: every file named, or
// every file in a folder named, goes through the target once. The test
// command runs this over each committed corpus, so an input that once broke
// the program keeps being tried with the ordinary build and the sanitizer
// builds.
//
// A corpus folder holds inputs that follow the target's format, and in its
// `refused/` folder those its first check turns away (a line of another
// layout, a file the reader refuses, what the fuzzer tried on that check).
// Most of the inputs of a folder must get past the target's first check:
// when they do not, the formats have changed since they were saved (a field
// added to a reply, to a setup file), they no longer reach the code behind
// that check, and the replay fails rather than pass without trying it. Each
// input of a folder that its first check refuses is named.
//
//   fuzz_<name>_replay FOLDER|FILE...   replays; a file named alone is said
//                                       to get past the first check or not
//   fuzz_<name>_replay --sort FOLDER... moves what the first check refuses
//                                       into FOLDER/refused/
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_reach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// Replays the file; whether it got past the target's first check.
bool replay(const fs::path& file, bool& read)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        read = false;
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t past_before = fuzz_inputs_past_first_check;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return fuzz_inputs_past_first_check > past_before;
}

std::vector<fs::path> files_in(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize && LLVMFuzzerInitialize(&argc, &argv) != 0)
        return 1;
    const bool sort = argc > 1 && std::string(argv[1]) == "--sort";
    std::size_t replayed = 0;
    bool read = true;
    bool formats_followed = true;
    for (int i = sort ? 2 : 1; i < argc; ++i) {
        const fs::path named(argv[i]);
        if (!fs::is_directory(named)) {
            const bool past = replay(named, read);
            ++replayed;
            std::printf("%s: %s the first check\n", named.c_str(), past ? "gets past" : "refused at");
            continue;
        }
        std::vector<fs::path> turned_away;
        const std::vector<fs::path> inputs = files_in(named);
        for (const fs::path& file : inputs) {
            if (!replay(file, read))
                turned_away.push_back(file);
        }
        const std::vector<fs::path> refused = files_in(named / "refused");
        for (const fs::path& file : refused)
            (void)replay(file, read);
        replayed += inputs.size() + refused.size();
        if (sort) {
            fs::create_directories(named / "refused");
            for (const fs::path& file : turned_away) {
                fs::rename(file, named / "refused" / file.filename());
                std::printf("%s: refused at the first check, moved into refused/\n", file.c_str());
            }
            continue;
        }
        const std::size_t past = inputs.size() - turned_away.size();
        std::printf("%s: %zu of %zu inputs get past the first check; %zu more in refused/\n", named.c_str(), past,
                    inputs.size(), refused.size());
        for (const fs::path& file : turned_away)
            std::fprintf(stderr, "%s: refused at the first check (its place is refused/)\n", file.c_str());
        // A folder whose every input was sorted into refused/ is as stale
        // as one whose inputs are refused where they are.
        if (2 * past <= inputs.size() && (!inputs.empty() || !refused.empty())) {
            formats_followed = false;
            std::fprintf(stderr,
                         "%s: most of the corpus no longer gets past the target's first check: the formats have "
                         "changed since it was saved. Grow it again from the seeds, which follow them "
                         "(scripts/fuzz.sh), then sort it (--sort).\n",
                         named.c_str());
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    // An empty corpus would pass without trying anything.
    return read && formats_followed && replayed > 0 ? 0 : 1;
}
