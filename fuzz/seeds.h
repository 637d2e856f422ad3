// What the programs that write the fuzz seeds share: the units whose own
// answers the seeds are made of, and the writing of a seed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_data.h"

// The units, described as quorvex-unitsim's options: both families, software
// with and without the OAT calibration codes, both column sets of the version
// line, readings that report faults, fields reported without a value, and
// setups that the programming rules or a unit's own offsets refuse.

struct SeedUnit {
    std::string name;
    std::vector<std::string> options;
};

inline std::vector<SeedUnit> seed_units()
{
    std::vector<SeedUnit> units = {
        {"ventrix", {}},
        {"ventrix-long-columns", {"--columns", "long"}},
        {"ventrix-93.02.79", {"--version", "93.02.79"}},  // the SETUP2 layout without calibration codes
        {"ventrix-faults", {"--faults"}},
        {"ventrix-late-airframe", {"--set", "SSEC_type=30"}},  // an airframe older software does not know
        {"mavrodek", {"--family", "MAVRODEK"}},
        {"mavrodek-93.01.20", {"--family", "MAVRODEK", "--version", "93.01.20"}},
        {"mavrodek-unreported",
         {"--family", "MAVRODEK", "--unreported", "loran_out", "--unreported", "K_factor_L", "--unreported",
          "K_offset_R", "--unreported", "fSys_type", "--unreported", "OAT_C_cal", "--unreported", "fuel_low"}},
        // Setups the programming rules refuse for a MAVRODEK unit.
        {"mavrodek-bendix-d", {"--family", "MAVRODEK", "--set", "loran_out=5"}},
        {"mavrodek-no-fuel", {"--family", "MAVRODEK", "--set", "eng_type=2"}},
        // A negative offset, which only the unit it came from keeps.
        {"mavrodek-negative-offsets", {"--family", "MAVRODEK", "--set", "K_offset_L=-5", "--set", "K_offset_R=-999"}},
    };
    // Every reading faulted, each with a code of its own.
    SeedUnit faulted{"mavrodek-every-fault", {"--family", "MAVRODEK"}};
    int code = 0;
    for (const std::string& reading : LiveData::fault_names()) {
        faulted.options.push_back("--fault");
        faulted.options.push_back(reading + "=" + std::to_string(code));
        code += 6;
    }
    units.push_back(faulted);
    return units;
}

// Writes `bytes` as the file `path`; false, told on standard error as from
// `program`, when it cannot.
inline bool write_seed(const char* program, const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        return false;
    }
    return true;
}
