// The setup field table is what the parsers, the write commands, the report
// and the form read: an entry that is incomplete or out of place must fail
// here rather than shift a field in the unit's memory.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "remcal.h"

namespace {

// The numbers must run 1, 2, 3... with none twice.
void expect_one_to_n(std::vector<int> numbers, const std::string& what)
{
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i) + 1) << what;
}

TEST(SetupFields, EveryEntryIsCompleteAndInPlace)
{
    remcal cal;
    std::set<std::string> names, file_keys;
    std::map<int, std::vector<int>> reply_numbers, write_numbers;
    std::vector<int> common_rows, unique_rows;
    std::vector<int> report_rows;
    std::size_t index = 0;
    for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry, ++index) {
        const std::string name = entry->name != nullptr ? entry->name : "";
        SCOPED_TRACE(name);
        EXPECT_EQ(field_index(entry->field), index) << "entries stand in SetupField order";
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "names are the form's setters: one each";
        const std::string key = entry->file_key != nullptr ? entry->file_key : "";
        EXPECT_TRUE(!key.empty() && key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
            << "setup files name the field \"" << key << "\"";
        EXPECT_TRUE(file_keys.insert(key).second) << "a setup file's names are one each";

        EXPECT_GT(entry->reply.width, 0);
        reply_numbers[entry->reply.block].push_back(entry->reply.number);
        if (entry->write.number > 0) {
            write_numbers[entry->write.block].push_back(entry->write.number);
            EXPECT_TRUE(entry->reply.block == entry->write.block || entry->write.block == block_SETUPD)
                << "a field is written with its own block, or with the fuel block";
        }

        const ModelSlot& slot = entry->slot;
        const int slots = (slot.code != nullptr) + (slot.whole != nullptr) + (slot.pair != nullptr);
        EXPECT_EQ(slots, 1) << "one model member holds the field";
        EXPECT_EQ(slot.code != nullptr, entry->value == FieldValue::code) << "codes live in 8-bit members";

        if (entry->form.box != FormBox::none) {
            EXPECT_NE(entry->form.caption, nullptr);
            EXPECT_EQ(entry->value == FieldValue::code, entry->choices != nullptr)
                << "a code is shown as a choice, a number as a text field";
            (entry->form.box == FormBox::unique ? unique_rows : common_rows).push_back(entry->form.row);
        }
        if (entry->choices != nullptr) {
            EXPECT_GT((cal.*entry->choices)->GetCount(), 0u);
        }
        if (entry->report.row > 0) {
            EXPECT_NE(entry->report.label, nullptr);
            EXPECT_TRUE(entry->value != FieldValue::code || entry->choices != nullptr);
            report_rows.push_back(entry->report.row);
        }
    }
    EXPECT_EQ(index, setup_field_count);
    for (const auto& [block, numbers] : reply_numbers)
        expect_one_to_n(numbers, std::string("reply of ") + block_info(SetupBlock(block)).name);
    for (const auto& [block, numbers] : write_numbers)
        expect_one_to_n(numbers, std::string("write of ") + block_info(SetupBlock(block)).name);
    expect_one_to_n(report_rows, "report");

    // The unique box shows one family's rows at a time, in one grid: rows of
    // both families together number 1 to n.
    expect_one_to_n(unique_rows, "unique box");
    expect_one_to_n(common_rows, "common box");
}

// The columns that follow from the widths are those of the unit's lines.
TEST(SetupFields, ReplyColumnsFollowFromTheWidths)
{
    const std::pair<SetupField, std::size_t> cases[] = {
        {SetupField::lorIn, 7},   {SetupField::LKFac, 16}, {SetupField::ROff, 33},    {SetupField::fuelSensor, 47},
        {SetupField::altim, 8},   {SetupField::SSM, 20},   {SetupField::OAT_C, 28},   {SetupField::endur, 8},
        {SetupField::fuelFull, 17}, {SetupField::baro, 23},
    };
    for (const auto& [field, column] : cases)
        EXPECT_EQ(reply_column(field_info(field)), column) << field_info(field).name;
}

}  // namespace
