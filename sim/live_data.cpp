/*
 * Builds the simulated unit's live output as fixed-width text: tables of slots say where a reading
 * stands in its line, and lines() writes invented values into blank templates. set_fault and
 * set_intermittent_fault check a reading's name against those same tables and record its code;
 * lines() then looks the reading up and writes the code in place of the value. Nothing is kept
 * between calls of lines(): step moves the values, seconds times the intermittent faults, and the
 * recorded faults decide the rest.
 */
#include "live_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Where a reading sits in its line: the value text's first and last
// positions, the '-' that marks a fault and the first of the two code digits.
struct Slot {
    const char* name;
    // Counted from 0, both ends included. The marker need not stand at the end: IAS fills 25 to 29
    // with its code at 25 and 26 and the '-' at 27, so fault 10 reads "10-" and two blanks.
    std::size_t first, last, marker, code;
};

// A fixed-width line: blanks, the prefix, the commas of its template.
std::string template_line(std::size_t length, const std::string& prefix, std::initializer_list<std::size_t> commas)
{
    std::string line(length, ' ');
    line.replace(0, prefix.size(), prefix);
    // Positions must lie below length, as the index is not checked.
    for (std::size_t pos : commas)
        line[pos] = ',';
    return line;
}

// Writes `text` right-aligned so that it ends at `last`.
void put_right(std::string& line, std::size_t last, const std::string& text)
{
    // Replaces as many characters as it writes, so the line keeps its length. The text must fit
    // its field: "0012345" ending at 22 covers 16 to 22, and an eighth character would overwrite
    // the comma at 15.
    line.replace(last + 1 - text.size(), text.size(), text);
}

std::string format(const char* pattern, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string format_int(const char* pattern, long value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// lines() picks slots by index, so a slot inserted or moved here needs its place() calls changed
// too.
const Slot master_slots[] = {
    {"PALT", 9, 14, 14, 12}, {"IAS", 25, 29, 27, 25}, {"ADT", 32, 36, 36, 34}, {"DUTY", 39, 41, 41, 39}};
const Slot master2_slots[] = {{"DALT", 10, 15, 15, 13}, {"VSP", 20, 24, 24, 22}, {"TAS", 29, 31, 31, 29},
                              {"MACH", 36, 39, 39, 37}, {"OAT", 44, 46, 46, 44}, {"TAT", 51, 53, 53, 51}};
const Slot master3_slots[] = {{"LGPH", 12, 15, 15, 13}, {"RGPH", 21, 24, 24, 22}, {"LKF", 29, 33, 33, 31},
                              {"RKF", 37, 41, 41, 39},  {"HDG", 44, 47, 47, 45},  {"BALT", 51, 56, 56, 54},
                              {"BARO", 60, 63, 63, 61}};

}  // namespace

const std::vector<std::string>& LiveData::fault_names()
{
    // Filled at the first call and then shared, so the returned reference stays good.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Slot& slot : master_slots)
            all.push_back(slot.name);
        for (const Slot& slot : master2_slots)
            all.push_back(slot.name);
        for (const Slot& slot : master3_slots)
            all.push_back(slot.name);
        return all;
    }();
    return names;
}

bool LiveData::set_fault(const std::string& reading, int code)
{
    const auto& names = fault_names();
    // The slot has room for two digits; a longer code would push the rest of the line to the
    // right.
    if (std::find(names.begin(), names.end(), reading) == names.end() || code < 0 || code > 99)
        return false;
    faults[reading] = code;
    return true;
}

bool LiveData::set_intermittent_fault(const std::string& reading, int code, double on_s, double period_s)
{
    const auto& names = fault_names();
    // The negated comparisons refuse NaN as well. With ON above zero and PERIOD above ON, the fmod
    // in lines() never divides by zero.
    if (std::find(names.begin(), names.end(), reading) == names.end() || code < 0 || code > 99 || !(on_s > 0) ||
        !(period_s > on_s))
        return false;
    intermittent[reading] = Intermittent{code, on_s, period_s};
    return true;
}

std::vector<std::string> LiveData::lines(long step, double seconds) const
{
    // The fault a reading reports now, or -1.
    auto fault_of = [this, seconds](const std::string& name) -> long {
        // A steady fault is looked up first and hides an intermittent one of the same reading.
        const auto fault = faults.find(name);
        if (fault != faults.end())
            return fault->second;
        const auto coming = intermittent.find(name);
        if (coming == intermittent.end())
            return -1;
        // With 3 seconds in every 20, the value shows from 0 to 17 and the code from 17 to 20: at
        // 37.5 seconds, into is 17.5 and the code is reported.
        const double into = std::fmod(seconds, coming->second.period_s);
        // The fault comes at the end of each period, after the value has
        // been seen a while.
        return into >= coming->second.period_s - coming->second.on_s ? coming->second.code : -1;
    };
    // Each reading's value text, or its fault: blanks, the two code digits
    // and the '-' marker.
    auto place = [&fault_of](std::string& line, const Slot& slot, const std::string& value) {
        const long fault = fault_of(slot.name);
        if (fault < 0) {
            put_right(line, slot.last, value);
            return;
        }
        line.replace(slot.first, slot.last - slot.first + 1, std::string(slot.last - slot.first + 1, ' '));
        line.replace(slot.code, 2, format_int("%02ld", fault));
        line[slot.marker] = '-';
    };
    // Step 9 gives 9, step 10 gives 10 and step 13 gives 7.
    const long wobble = step % 20 < 10 ? step % 20 : 20 - step % 20;  // 0..10..0

    std::string master = template_line(46, "~MASTER,", {7, 15, 23, 30, 37, 42});
    put_right(master, 22, "0012345");
    place(master, master_slots[0], format_int("%6ld", 12500 + 10 * wobble));
    place(master, master_slots[1], format("%5.1f", 142.0 + 0.3 * static_cast<double>(wobble)));
    place(master, master_slots[2], format("%5.1f", 21.5));
    place(master, master_slots[3], format_int("%3ld", 50 + wobble));
    put_right(master, 45, "000");

    std::string master2 = template_line(54, "~MASTER2,", {8, 16, 25, 32, 40, 47});
    place(master2, master2_slots[0], format_int("%6ld", 13900 + 10 * wobble));
    // Jumps instead of drifting: 250 at steps 16 to 19 and 0 to 4 of each twenty, -250 at steps 5
    // to 15.
    place(master2, master2_slots[1], format_int("%5ld", wobble < 5 ? 250 : -250));
    place(master2, master2_slots[2], format_int("%3ld", 155));
    place(master2, master2_slots[3], ".234");
    place(master2, master2_slots[4], format_int("%3ld", -12));
    place(master2, master2_slots[5], format_int("%3ld", 15));

    std::string master3 = template_line(64, "~MASTER3,", {8, 17, 26, 34, 42, 48, 57});
    place(master3, master3_slots[0], format_int("%04ld", 123 + wobble));
    place(master3, master3_slots[1], format_int("%04ld", 121 + wobble));
    place(master3, master3_slots[2], format_int("%05ld", 7700));
    place(master3, master3_slots[3], format_int("%05ld", 7600));
    place(master3, master3_slots[4], format_int("%04ld", 2705));
    place(master3, master3_slots[5], format_int("%6ld", 12350 + 10 * wobble));
    place(master3, master3_slots[6], format_int("%04ld", 2992));

    std::string analog = template_line(74, "~ANALOG,", {7, 15, 23, 31, 40, 49, 57, 66});
    const long millivolts[] = {1234 + wobble, 2000, 300, -40, 4500, 6, 5012, 0};
    // Each end lies just before the next comma, the last one on the line's final character.
    const std::size_t analog_ends[] = {14, 22, 30, 39, 48, 56, 65, 73};
    for (std::size_t i = 0; i < 8; ++i)
        put_right(analog, analog_ends[i], format_int("%6ld", millivolts[i]));

    std::string digital = template_line(63, "~DIGITAL,", {8, 17, 26, 35, 44, 51, 57});
    const long hertz[] = {1500 + wobble, 1490, 31000, 4200};
    const std::size_t digital_ends[] = {16, 25, 34, 43};
    for (std::size_t i = 0; i < 4; ++i)
        put_right(digital, digital_ends[i], format_int("%06ld", hertz[i]));
    // The trailing blank counts: the digits land at 47 and 49, and 50 stays blank.
    put_right(digital, 50, "1 0 ");
    put_right(digital, 56, "050");
    put_right(digital, 62, "120");

    return {master, master2, master3, analog, digital};
}
