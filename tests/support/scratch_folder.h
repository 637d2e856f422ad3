// An empty folder under /tmp (Windows: the temporary folder) for one test's
// files, removed with everything in it when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

// Owns one folder from construction to destruction. A failed constructor throws, so a live object
// always has a folder to remove.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "quorvex-test")
    {
#ifdef _WIN32
        std::random_device random;
        // create_directory returns false for a name already in use, so only a folder made here is
        // accepted; otherwise another random name is tried.
        for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
            const std::filesystem::path tried =
                std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
            std::error_code failed;
            if (std::filesystem::create_directory(tried, failed))
                folder = tried.u8string();
        }
        if (folder.empty())
            throw std::runtime_error("cannot make a scratch folder");
#else
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
        // buffer.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        folder = pattern;
#endif
    }
    ~ScratchFolder()
    {
        // With an error code, remove_all reports failure without throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return folder; }
    // A file in the folder.
    std::string file(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};
