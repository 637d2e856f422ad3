/*
 * Lays out the version reply in fixed columns and derives from the version number whether the
 * calibration codes exist. Both numbers and labels go by position, so the version should have the
 * form check_version_text() accepts.
 */
#include "unit_identity.h"

#include <cctype>
#include <cstdlib>

namespace {

void put(std::string& line, std::size_t pos, const std::string& text)
{
    // The line is padded first because replace() throws when the position lies beyond the end.
    if (line.size() < pos + text.size())
        line.resize(pos + text.size(), ' ');
    line.replace(pos, text.size(), text);
}

int number_at(const std::string& version, std::size_t pos)
{
    return std::atoi(version.substr(pos, 2).c_str());
}

}  // namespace

std::string UnitIdentity::version_reply() const
{
    // The unit's banner fills the columns before its labels.
    std::string line = "    " + family + " ";
    put(line, 14, is_mavrodek() ? "Fuel Data Computer" : "Air Data Computer with Fuel Flow");
    std::string date_text = date.substr(0, 8);
    date_text.resize(8, ' ');
    // A MAVRODEK ignores long_columns. From 80, the version starts at 88, the date label at 96 and
    // the date at 104.
    const std::size_t ver_at = long_columns && !is_mavrodek() ? 96 : 80;
    put(line, ver_at, "Ver:");
    put(line, ver_at + 8, version);
    put(line, ver_at + 16, "SW Date:");
    put(line, ver_at + 24, date_text);
    return line;
}

bool UnitIdentity::has_oat_calibration() const
{
    const int fam = number_at(version, 0);
    const int seq = number_at(version, 3);
    const int rev = number_at(version, 6);
    if (fam != 93)
        return true;
    // Software family 93 gained the calibration codes at different
    // revisions in each of its lines.
    if (seq == 60 || seq == 62 || seq == 64 || seq == 65 || seq == 6)
        return false;
    // So 93.10.74 lacks the codes and 93.10.75 has them.
    if (seq == 10 && rev <= 74)
        return false;
    if (seq >= 0 && seq <= 3 && rev <= 79)
        return false;
    return true;
}

std::string check_version_text(const std::string& version)
{
    // The size is tested first, so every index used below exists.
    if (version.size() != 8 || version[2] != '.' || version[5] != '.')
        return "the version must look like 94.10.80 (family.sequence.revision)";
    for (const std::size_t pos : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!std::isdigit(static_cast<unsigned char>(version[pos])))
            return "the version must look like 94.10.80 (family.sequence.revision)";
    }
    return std::string();
}
