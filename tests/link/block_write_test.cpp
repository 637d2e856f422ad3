// A round's setup-write block: answered only by what the unit said after it
// went out, and taken back when nobody waits for it any more.
#include <algorithm>

#include <gtest/gtest.h>

#include "block_write.h"
#include "link_fixture.h"

namespace {

class RoundOfWrites : public LinkFixture {};

TEST_F(RoundOfWrites, ABlockCountsOnlyTheAnswersThatCameAfterItWentOut)
{
    unit.behaviour().silent_to = {"~EESET"};  // answers come from the test
    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return link->got_msg_type(SerialThread::msg_ONLINE); }));

    queue_round_poll(*link);
    EXPECT_FALSE(link->got_msg_type(SerialThread::msg_ONLINE));
    ASSERT_TRUE(pump_until([&] { return link->got_msg_type(SerialThread::msg_ONLINE); }));

    link->proc_line("~WRITTEN");  // owed for an earlier round
    BlockWrite block(*link, unit.behaviour().write_command("~EESET=") + "\r\n");
    EXPECT_FALSE(block.answered(SerialThread::msg_WRITTEN));
    ASSERT_TRUE(pump_until([&] { return block.is_out(); }, false));
    EXPECT_FALSE(block.answered(SerialThread::msg_WRITTEN));
    for (const SerialThread::MessageType type : {SerialThread::msg_ERROR, SerialThread::msg_WRITTEN}) {
        link->proc_line(type == SerialThread::msg_ERROR ? "~ERROR" : "~WRITTEN");
        EXPECT_TRUE(block.answered(type)) << type;
    }
}

TEST_F(RoundOfWrites, AWithdrawnBlockNeverGoesOut)
{
    const std::string command = unit.behaviour().write_command("~EESET2=");
    BlockWrite block(*link, command + "\r\n");  // the port is closed: it waits
    link->run_pass();
    block.withdraw();
    open_at(9600);
    pump_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(block.is_out());
    EXPECT_EQ(unit.count(command), 0);
    const std::vector<std::string> shown = display.texts(Show::spy_append);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "// not sent, withdrawn: " + command), shown.end());
}

}  // namespace
