// The setup-file reader under the fuzzer: the input is a whole file, as a
// technician may bring one from another shop or another program. A file the
// reader accepts is then taken the ways the program takes it, and what it
// promises is checked:
//
// - written again (Save Setup, quorvex-cli read), it reads back as the same
//   setup, and that text is written the same way again;
// - onto the form and saved from there, it is the same setup;
// - for each kind of unit it may be opened on, either refused with a reason
//   or, when the programming rules let it through too, written with exactly
//   the file's values, each in its field's width, the unit's own negative
//   offset as dashes: nothing else reaches the unit's memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_reach.h"
#include "remcal.h"
#include "setup_file.h"
#include "unit_lines.h"
#include "unit_rules.h"

namespace {

// The software a file may meet: both families, with the OAT calibration
// codes and without, every airframe offered, and the VENTRIX software with
// rules of its own (sequences 5 and 6).
const char* const units_software[][2] = {
    {"VENTRIX", "94.10.80"}, {"VENTRIX", "93.02.79"}, {"VENTRIX", "93.00.85"}, {"VENTRIX", "93.05.80"},
    {"VENTRIX", "93.06.80"}, {"MAVRODEK", "93.10.80"}, {"MAVRODEK", "93.10.74"},
};

// The units, identified from their version lines, so that the model's own
// rules say which codes their software carries.
const std::vector<std::unique_ptr<remcal>>& units()
{
    static const std::vector<std::unique_ptr<remcal>> identified = [] {
        std::vector<std::unique_ptr<remcal>> made;
        for (const auto& software : units_software) {
            made.push_back(std::make_unique<remcal>());
            fuzz_check(made.back()->parse_ver(unit_lines::wx(unit_lines::version_line(software[0], software[1]))) ==
                           "OK",
                       "a unit's version line is accepted");
        }
        return made;
    }();
    return identified;
}

bool same_setup(const SetupFile& one, const SetupFile& other)
{
    if (one.family != other.family || one.calibration != other.calibration)
        return false;
    for (const SetupFieldInfo* entry : setup_file_fields(one.family, one.calibration)) {
        if (one.values[field_index(entry->field)] != other.values[field_index(entry->field)])
            return false;
    }
    return true;
}

// The command written for `block` carries the file's fields of that block,
// in the order the table gives, each exactly its reply's width: its value
// zero-padded, or dashes for a negative offset that is the unit's own.
void check_command(const wxString& command, SetupBlock block, const SetupFile& file, const SetupTarget& unit)
{
    const std::string line = command.ToStdString(wxConvISO8859_1);
    const std::string prefix = block_info(block).write_prefix;
    fuzz_check(line.compare(0, prefix.size(), prefix) == 0, "a write command begins with its prefix");
    fuzz_check(line.size() >= prefix.size() + 2 && line.compare(line.size() - 2, 2, "\r\n") == 0,
               "a write command ends with CR LF");
    std::size_t at = prefix.size();
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        if (entry->write.block != block)
            continue;
        const auto width = static_cast<std::size_t>(entry->reply.width);
        fuzz_check(at + width <= line.size() - 2, "a field lies within the command");
        const std::string text = line.substr(at, width);
        const int value = file.values[field_index(entry->field)];
        const std::string expected = value < 0 ? std::string(width, '-') : [&] {
            std::string digits = std::to_string(value);
            return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
        }();
        fuzz_check(text == expected, "a field carries the file's value in its width");
        fuzz_check(value >= 0 || (entry->slot.pair != nullptr && value == unit.own_offset[entry->slot.side]),
                   "only the unit's own offset goes out as dashes");
        at += width;
        fuzz_check(at == line.size() - 2 || line[at] == ',', "fields are separated by commas");
        ++at;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const remcal tables;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SetupFileReading reading = read_setup_file(text, tables);
    fuzz_first_check(reading.ok);
    if (!reading.ok) {
        fuzz_check(!reading.error.empty(), "a refused file is told why");
        return 0;
    }
    const SetupFile& file = reading.file;

    const std::string written = setup_file_text(file, tables);
    const SetupFileReading again = read_setup_file(written, tables);
    fuzz_check(again.ok, "a file written from an accepted one is accepted");
    fuzz_check(same_setup(again.file, file), "a file written from an accepted one holds its setup");
    fuzz_check(setup_file_text(again.file, tables) == written, "a written file is written again unchanged");

    for (const std::unique_ptr<remcal>& unit : units()) {
        SetupTarget target = setup_target_of_unit(*unit);
        // Once with offsets of its own, once with the file's: a negative
        // offset in the file is then the unit's own, which a write keeps.
        for (const bool file_offsets : {false, true}) {
            if (file_offsets) {
                target.own_offset[0] = file.values[field_index(SetupField::LOff)];
                target.own_offset[1] = file.values[field_index(SetupField::ROff)];
            }
            if (!setup_file_refusal(file, target, tables).empty())
                continue;
            fuzz_check(file.family == target.family && file.calibration == target.calibration,
                       "a file goes only into a unit of its family and layout");
            const auto code = [&file](SetupField field) { return file.values[field_index(field)]; };
            if (!programming_refusal(target.family, target.seq, code(SetupField::lorOut), code(SetupField::engines),
                                     code(SetupField::altim))
                     .empty())
                continue;
            const FieldValues form = form_values_of_file(file);
            fuzz_check(same_setup(setup_file_of_form(*unit, form), file), "the form saves the setup it was given");
            for (int block = 0; block < setup_block_count; ++block) {
                const auto which = static_cast<SetupBlock>(block);
                bool carried = false;
                for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration))
                    carried = carried || entry->write.block == which;
                if (carried)
                    check_command(unit->write_command(which, form), which, file, target);
            }
        }
    }
    return 0;
}
