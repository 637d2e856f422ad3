// Setup files: the writer, the reader with its checks, and the conversions
// between a file and the model or the form.
#include "setup_file.h"

#include <algorithm>
#include <map>

#include "remcal.h"
#include "setup_check.h"
#include "unit_rules.h"

namespace {

// These four keys are shared by the writer and the reader. The reader tests for them before it
// searches the field table, so a field given one of these names there could not be read.
const char* const format_key = "quorvex_setup";
const char* const family_key = "family";
const char* const software_key = "software";
const char* const date_key = "date";

// Integer arithmetic keeps the limits exact. An exponent of zero or less gives 1, and a 32-bit int
// holds results up to exponent 9.
int power_of_ten(int exponent)
{
    int value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The values a file may hold for a number field: what its reply's width
// holds. Only the offsets may be negative: the unit may hold a negative
// offset of its own, which a write keeps.
int lowest_value(const SetupFieldInfo& entry)
{
    // The minus sign takes one place of the width, so a width of 3 gives -(100 - 1) = -99.
    return entry.value == FieldValue::number ? -(power_of_ten(entry.reply.width - 1) - 1) : 0;
}
int highest_value(const SetupFieldInfo& entry) { return highest_held(entry); }

// The unit's texts in a file: printable ASCII, '#' excepted (it would start
// a comment), so that the file reads back as it was written.
std::string plain_text(const wxString& text)
{
    std::string plain;
    for (wxUniChar ch : text) {
        // A character outside the allowed set becomes '?' rather than vanishing, so the text still
        // shows that something stood there.
        const wxUint32 code = ch.GetValue();
        plain.push_back(code >= 0x20 && code < 0x7f && code != '#' ? static_cast<char>(code) : '?');
    }
    // The reader trims values too, so blanks left at either end would not read back. A text of
    // blanks alone becomes empty here, which also means the search from the end below finds a
    // character.
    const std::size_t first = plain.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

std::string caption_of(const SetupFieldInfo& entry)
{
    return plain_text(entry.form.caption != nullptr ? entry.form.caption : entry.file_key);
}

// What a person reads beside a field's value: its caption on the form and
// what the value means there.
std::string field_comment(const SetupFieldInfo& entry, const SetupFile& file, const remcal& tables)
{
    const int value = file.values[field_index(entry.field)];
    std::string meaning;
    if (entry.value == FieldValue::code) {
        // The choices member is followed only for a code, the one kind of field that is looked up
        // in a table.
        const wxArrayString& choices = *(tables.*entry.choices);
        // A setup taken straight from a unit has not been through the reader's checks, so its code
        // may lie outside the table. It is still written, with a note in place of the text, but
        // read_setup_file refuses that value.
        meaning = value >= 0 && static_cast<std::size_t>(value) < choices.GetCount()
                      ? plain_text(choices[static_cast<std::size_t>(value)])
                      : "(no such entry)";
    } else {
        meaning = plain_text(field_text(entry, value));
        if (entry.value == FieldValue::tenths) {
            // The unit's name comes from the same file's fuel unit field, so 455 beside fuel unit
            // 0 reads "45.5 Gallons". With a code outside the table the number stands alone.
            const int unit = file.values[field_index(SetupField::fuelUnit)];
            if (unit >= 0 && static_cast<std::size_t>(unit) < tables.fuelUnitTypes->GetCount())
                meaning += " " + plain_text((*tables.fuelUnitTypes)[static_cast<std::size_t>(unit)]);
        }
    }
    return caption_of(entry) + ": " + meaning;
}

std::string line_number(int line) { return "line " + std::to_string(line) + ": "; }

// One "key = value" line of a file.
struct KeyLine {
    std::string key;
    std::string value;
    int line;
};

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Spelled-out ranges keep the test independent of the locale. Capitals are not key characters, so
// names are case-sensitive.
bool is_key_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Splits the file into its "key = value" lines; what follows '#' and blank
// lines are skipped. An error text naming the line, or empty.
std::string split_lines(const std::string& text, std::vector<KeyLine>* lines)
{
    std::size_t start = 0;
    // A byte-order mark, as some editors write one.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    int number = 0;
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // When the last line has no newline, end is the text's size, so start moves past it and
        // the loop stops.
        start = end + 1;
        // The CR of a CR LF line end must go before the control character check, which would
        // refuse it. A CR elsewhere ahead of '#' is still refused.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The comment is cut off before the character checks, so it may hold any bytes. Without a
        // '#', find gives npos and the whole line is kept. Trimming comes last, to drop the
        // padding that stood before the '#'.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        for (char c : line) {
            // The casts matter where char is signed: a byte such as 0xC3 would be negative there
            // and be reported as a control character instead of a non-ASCII one.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return line_number(number) + "a control character; a setup file is plain text";
            if (static_cast<unsigned char>(c) >= 0x7f)
                return line_number(number) + "a character outside plain ASCII before any '#'";
        }
        // Only the first '=' divides the line, so "software = a=b" has the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return line_number(number) + "\"" + line + "\" is not \"name = value\"";
        // The number starts at 1 and counts blank and comment lines too, so it matches what a text
        // editor shows.
        KeyLine key_line{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), number};
        if (key_line.key.empty())
            return line_number(number) + "no name before '='";
        for (char c : key_line.key) {
            if (!is_key_char(c))
                return line_number(number) + "unknown name \"" + key_line.key + "\"";
        }
        lines->push_back(key_line);
    }
    return std::string();
}

// A whole number, with a '-' where `negative_ok`: false when the text is
// not one. One of more than nine digits (leading zeros aside) fits no field
// of the unit: *too_large is set for it, and false returned.
bool whole_number(const std::string& text, bool negative_ok, int* value, bool* too_large)
{
    *too_large = false;
    std::size_t first = 0;
    if (negative_ok && !text.empty() && text[0] == '-')
        first = 1;
    // This refuses an empty text, a lone "-", a '+' and inner blanks. Where no sign is allowed,
    // first is still 0 and the '-' itself fails the digit test.
    if (text.size() == first || text.find_first_not_of("0123456789", first) != std::string::npos)
        return false;
    // Leading zeros are passed over, but the last digit is always kept: "007" is read from its
    // '7', and "000", where the search gives npos, from its last '0'.
    const std::size_t significant = std::min(text.find_first_not_of('0', first), text.size() - 1);
    // Nine digits reach at most 999999999, which a 32-bit int holds, so std::stoi below cannot
    // throw. On the way out here *value is left untouched, and callers must look at *too_large
    // before using it.
    if (text.size() - significant > 9) {
        *too_large = true;
        return false;
    }
    *value = std::stoi(text.substr(significant));
    if (first == 1)
        *value = -*value;
    return true;
}

// For callers that need no separate message for a number that is too large: it simply counts as
// not a number.
bool whole_number(const std::string& text, bool negative_ok, int* value)
{
    bool too_large;
    return whole_number(text, negative_ok, value, &too_large);
}

const SetupFieldInfo* field_with_key(const std::string& key)
{
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        // A field with no place in a write command is not part of the format, so its name is
        // reported as unknown even though the table has an entry for it.
        if (entry->write.number > 0 && key == entry->file_key)
            return entry;
    }
    return nullptr;
}

std::string not_whole_hint(const SetupFieldInfo& entry)
{
    switch (entry.value) {
    case FieldValue::tens: return " (K-factors are in tens of pulses: 7700 pulses per gallon is 770)";
    case FieldValue::tenths: return " (fuel levels are in tenths: 45.5 is 455)";
    case FieldValue::code: return " (the code of a choice: 0, 1, 2, ...)";
    case FieldValue::number: break;
    }
    return std::string();
}

// Checks one field's value; an error text naming the line, or empty.
std::string read_field_value(const SetupFieldInfo& entry, const KeyLine& line, const remcal& tables, int* value)
{
    const std::string where = line_number(line.line) + entry.file_key + " = " + line.value + ": ";
    // Tested first, since an empty value would otherwise be reported as not being a whole number.
    if (line.value.empty())
        return line_number(line.line) + entry.file_key + " has no value";
    bool too_large = false;
    if (entry.value == FieldValue::code) {
        const std::size_t entries = (tables.*entry.choices)->GetCount();
        // A sign is not accepted for a code, so "-1" fails here and *value cannot be negative when
        // it is cast to an unsigned type below.
        if (!whole_number(line.value, false, value, &too_large) && !too_large)
            return where + "not a choice's code" + not_whole_hint(entry);
        // too_large must be tested first, because *value was not set in that case. A table of
        // three entries accepts 0 to 2.
        if (too_large || static_cast<std::size_t>(*value) >= entries)
            return where + "no such choice (its codes run from 0 to " + std::to_string(entries - 1) + ")";
        return std::string();
    }
    // A sign is accepted for every kind but a code, even where negatives are not allowed. A
    // negative fuel level then gets the message that names the range, not the one saying it is no
    // number.
    if (!whole_number(line.value, true, value, &too_large) && !too_large)
        return where + "not a whole number" + not_whole_hint(entry);
    if (too_large || *value < lowest_value(entry) || *value > highest_value(entry))
        return where + "does not fit the unit's field (" + std::to_string(lowest_value(entry)) + " to " +
               std::to_string(highest_value(entry)) + ")";
    return std::string();
}

}  // namespace

std::vector<const SetupFieldInfo*> setup_file_fields(UnitFamily family, bool calibration)
{
    // The writer, the reader's check for missing fields, the refusal check and the comparison all
    // use this one list, so a change to the filter changes all of them together.
    return fields_in_order(
        [&](const SetupFieldInfo& entry) {
            return entry.write.number > 0 && family_has_block(family, entry.write.block) &&
                   (calibration || !entry.calibration);
        },
        [](const SetupFieldInfo& entry) { return entry.write.block * 100 + entry.write.number; });
}

std::string setup_file_text(const SetupFile& file, const remcal& tables)
{
    std::string text;
    text += "# QUORVEX setup file: one setup field a line, its code as the unit holds it.\n";
    text += "# What follows '#' is not read. See quorvex-setup(5).\n";
    // This must remain the first line that is not a comment, because read_setup_file accepts no
    // other key there.
    text += std::string(format_key) + " = " + std::to_string(setup_file_format) + "\n";
    text += std::string(family_key) + " = " + plain_text(family_name(file.family)) + "\n";
    text += std::string(software_key) + " = " + plain_text(file.software) + "\n";
    text += std::string(date_key) + " = " + plain_text(file.date) + "\n";
    int block = -1;
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        // A heading is written whenever the block changes, which gives one heading a block only
        // because the list is ordered by block. Starting at -1 gives the first field its heading.
        if (entry->write.block != block) {
            block = entry->write.block;
            text += std::string("\n# written with ") + block_info(entry->write.block).write_prefix + "\n";
        }
        std::string line = std::string(entry->file_key) + " = " +
                           std::to_string(file.values[field_index(entry->field)]);
        // Comments line up at a common column: "fuel_units = 0" has 14 characters and is padded to
        // 28. A line longer than 26 gets two blanks instead.
        line.resize(std::max<std::size_t>(line.size() + 2, 28), ' ');
        text += line + "# " + field_comment(*entry, file, tables) + "\n";
    }
    return text;
}

SetupFileReading read_setup_file(const std::string& text, const remcal& tables)
{
    SetupFileReading reading;
    SetupFile& file = reading.file;
    // Returns a copy of the reading with ok still false. Its file may already be partly filled, so
    // a caller must test ok before using it.
    const auto refuse = [&](const std::string& why) {
        reading.error = wxString::FromUTF8(why);
        return reading;
    };
    if (text.size() > setup_file_max_bytes)
        return refuse("the file is larger than a setup file can be (" + std::to_string(setup_file_max_bytes / 1024) +
                      " KiB)");
    const std::size_t first_cr = text.find('\r');
    // With no LF at all, split_lines would take the whole text for one line and its message would
    // mislead. A single CR at the very end is let through to the later checks.
    if (first_cr != std::string::npos && first_cr + 1 < text.size() && text.find('\n') == std::string::npos)
        return refuse("its lines end in CR alone; save it with LF or CR LF line ends");
    // family_line and field_lines point into this vector, so nothing may be added to it after the
    // split.
    std::vector<KeyLine> lines;
    const std::string split_error = split_lines(text, &lines);
    if (!split_error.empty())
        return refuse(split_error);
    const std::string not_ours = std::string("not a QUORVEX setup file: it must begin with \"") + format_key +
                                 " = " + std::to_string(setup_file_format) + "\"";
    if (lines.empty() || lines[0].key != format_key)
        return refuse(lines.empty() ? not_ours : line_number(lines[0].line) + not_ours);
    int format = 0;
    // Zero, text and numbers over nine digits mean the file is not recognized at all. A valid
    // number other than the current format gets its own message below.
    if (!whole_number(lines[0].value, false, &format) || format < 1)
        return refuse(line_number(lines[0].line) + not_ours);
    if (format != setup_file_format)
        return refuse(line_number(lines[0].line) + "format " + lines[0].value +
                      " is from a newer QUORVEX; this one reads format " + std::to_string(setup_file_format));

    std::map<std::string, int> seen;
    const KeyLine* family_line = nullptr;
    // Field lines are only collected at first, because the family line may come after them and the
    // family decides which fields are allowed.
    std::vector<std::pair<const SetupFieldInfo*, const KeyLine*>> field_lines;
    bool software_seen = false, date_seen = false;
    for (const KeyLine& line : lines) {
        const auto earlier = seen.find(line.key);
        if (earlier != seen.end())
            return refuse(line_number(line.line) + line.key + " is given twice (first on line " +
                          std::to_string(earlier->second) + ")");
        // The format line is recorded before it is skipped, so a second one further down is
        // refused as a duplicate.
        seen[line.key] = line.line;
        if (&line == &lines[0])
            continue;
        if (line.key == family_key) {
            family_line = &line;
            file.family = family_named(line.value);
            file.family_line = line.line;
            if (file.family == UnitFamily::none)
                return refuse(line_number(line.line) + "family \"" + line.value +
                              "\" is neither VENTRIX nor MAVRODEK");
        } else if (line.key == software_key) {
            software_seen = true;
            // Software and date are stored as they stand, even when empty. Only their presence is
            // checked.
            file.software = line.value;
        } else if (line.key == date_key) {
            date_seen = true;
            file.date = line.value;
        } else if (const SetupFieldInfo* entry = field_with_key(line.key)) {
            field_lines.emplace_back(entry, &line);
        } else {
            return refuse(line_number(line.line) + "unknown field \"" + line.key + "\"");
        }
    }
    if (family_line == nullptr)
        return refuse("no family line: the file does not say which unit it is for");
    if (!software_seen)
        return refuse("no software line: the file does not say which software it was read from");
    if (!date_seen)
        return refuse("no date line: the file does not say which software it was read from");

    bool any_calibration = false;
    for (const auto& [entry, line] : field_lines) {
        if (!family_has_block(file.family, entry->write.block))
            return refuse(line_number(line->line) + entry->file_key + " is not a setting of a " +
                          family_traits(file.family).name + " unit");
        int value = 0;
        const std::string error = read_field_value(*entry, *line, tables, &value);
        if (!error.empty())
            return refuse(error);
        file.values[field_index(entry->field)] = value;
        file.lines[field_index(entry->field)] = line->line;
        any_calibration = any_calibration || entry->calibration;
    }
    // A single calibration code marks the file as having them. The loop below then requires the
    // full set, so a file with only some of the codes is refused.
    file.calibration = any_calibration;
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        // Line numbers start at 1, so 0 means the field was never read. The value cannot tell
        // this, since 0 is also a valid code.
        if (file.lines[field_index(entry->field)] == 0)
            return refuse(std::string("missing field \"") + entry->file_key + "\": a " +
                          family_traits(file.family).name + " setup file holds every field its unit is written");
    }
    reading.ok = true;
    return reading;
}

wxString setup_file_refusal(const SetupFile& file, const SetupTarget& unit, const remcal& tables, SetupField* at_fault)
{
    if (at_fault != nullptr)
        *at_fault = SetupField::count;
    // Must come first: the field lists below are built for the file's family and would not suit
    // another kind of unit.
    if (file.family != unit.family)
        return wxString::FromUTF8(line_number(file.family_line) + "the file is for a " +
                                  family_traits(file.family).name + " unit; the unit on the line is a " +
                                  family_traits(unit.family).name);
    // The line of the first calibration code in file order, used to point at the place when the
    // unit has no such codes.
    const int field_line = [&] {
        for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
            if (entry->calibration)
                return file.lines[field_index(entry->field)];
        }
        return 0;
    }();
    if (file.calibration && !unit.calibration)
        return wxString::FromUTF8(line_number(field_line) +
                                  "the unit's software has no OAT calibration codes; the file was read from software "
                                  "that has them");
    if (!file.calibration && unit.calibration)
        return wxString::FromUTF8(line_number(file.family_line) +
                                  "the file has no OAT calibration codes (its software had none), and the unit's "
                                  "software needs them");
    const int offer = form_offer(unit.family, unit.seq, unit.rev, unit.calibration);
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        const int value = file.values[field_index(entry->field)];
        const std::string where = line_number(file.lines[field_index(entry->field)]) + entry->file_key + " = " +
                                  std::to_string(value) + ": ";
        // Set before the field's checks, so that either return below leaves the refused field in
        // it.
        if (at_fault != nullptr)
            *at_fault = entry->field;
        // The reader checked the code against the whole table, but this unit's software may know
        // fewer of its entries. If it is offered six, code 6 is refused even though the table goes
        // further.
        if (entry->value == FieldValue::code &&
            static_cast<std::size_t>(value) >= offered_entries(tables, entry->field, offer))
            return wxString::FromUTF8(where + "the unit's software does not know this choice (" +
                                      field_comment(*entry, file, tables) + ")");
        // The field's side picks which of the unit's two offsets to compare. With an own offset of
        // -12, a file's -12 passes and -15 is refused.
        if (entry->slot.pair != nullptr && !negative_value_kept(*entry, value, unit.own_offset[entry->slot.side]))
            return wxString::FromUTF8(where +
                                      "a negative offset cannot be written; the unit would keep its own (" +
                                      std::to_string(unit.own_offset[entry->slot.side]) + ")");
    }
    // After the loop this would still name the last field checked, though nothing was refused.
    if (at_fault != nullptr)
        *at_fault = SetupField::count;
    return wxString();
}

SetupTarget setup_target_of_unit(const remcal& cal)
{
    SetupTarget unit;
    unit.family = cal.get_unit_family();
    unit.seq = cal.get_unit_sw_seq();
    unit.rev = cal.get_unit_sw_rev();
    unit.calibration = cal.has_OAT_cal;
    unit.own_offset[0] = cal.getOffset(0);
    unit.own_offset[1] = cal.getOffset(1);
    return unit;
}

SetupFile setup_file_of_unit(const remcal& cal)
{
    SetupFile file;
    file.family = cal.get_unit_family();
    file.software = cal.get_uSWVer();
    file.date = cal.get_uSWDat();
    file.calibration = cal.has_OAT_cal;
    // Every field is copied, even those the family does not write. Users of the file go through
    // setup_file_fields, which leaves these out. The line numbers stay 0.
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry)
        file.values[field_index(entry->field)] = cal.setup_value(entry->field);
    return file;
}

SetupFile setup_file_of_form(const remcal& cal, const FieldValues& form_values)
{
    // The unit supplies the family, software, date and calibration flag, and the loop then
    // replaces every value with the form's.
    SetupFile file = setup_file_of_unit(cal);
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry)
        file.values[field_index(entry->field)] = unit_value_of_form(*entry, form_values[field_index(entry->field)]);
    return file;
}

FieldValues form_values_of_file(const SetupFile& file)
{
    FieldValues form{};
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
        const int value = file.values[field_index(entry->field)];
        // A K-factor of 770 becomes 7700 pulses. A negative value is passed on unscaled.
        form[field_index(entry->field)] = entry->value == FieldValue::tens && value >= 0 ? value * 10 : value;
    }
    return form;
}

std::vector<SetupField> fields_differing(const SetupFile& file, const remcal& cal)
{
    std::vector<SetupField> differing;
    // Only fields the file's family writes are compared, since the other values carry no meaning
    // in the file.
    for (const SetupFieldInfo* entry : setup_file_fields(file.family, file.calibration)) {
        if (file.values[field_index(entry->field)] != cal.setup_value(entry->field))
            differing.push_back(entry->field);
    }
    return differing;
}
