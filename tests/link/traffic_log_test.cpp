// The traffic log: its entries' text, the file it appends to, and the
// serial thread logging what really crosses the line over a pseudo-terminal.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "file_text.h"
#include "link_fixture.h"
#include "scratch_folder.h"
#include "text_lines.h"
#include "traffic_log.h"

namespace {

using Strings = std::vector<std::string>;

const std::string poll_command = "~~~~~~~~~~~~~~~~~~~~~~~~~?";

struct Entry {
    std::string stamp;  // "2026-12-16 01:02:03.456"
    std::string mark;   // "->", "<-" or "--"
    std::string text;
};

// "2026-12-16 01:02:03.456 -> text": a digit wherever the pattern has 'd'.
bool has_entry_shape(const std::string& line)
{
    const std::string pattern = "dddd-dd-dd dd:dd:dd.ddd ";
    if (line.size() < pattern.size() + 3)
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (pattern[i] == 'd' ? !digit : line[i] != pattern[i])
            return false;
    }
    const std::string mark = line.substr(pattern.size(), 2);
    if ((mark != "->" && mark != "<-" && mark != "--") || line[pattern.size() + 2] != ' ')
        return false;
    for (std::size_t i = pattern.size() + 3; i < line.size(); ++i) {
        if (line[i] < ' ' || line[i] > '~')
            return false;
    }
    return true;
}

// The entries of a log's text; a line of any other shape fails the test.
std::vector<Entry> entries_in(const std::string& text)
{
    std::vector<Entry> entries;
    for (const std::string& line : lines_of(text)) {
        if (!has_entry_shape(line)) {
            ADD_FAILURE() << "not a log entry: " << line;
            continue;
        }
        entries.push_back({line.substr(0, 23), line.substr(24, 2), line.substr(27)});
    }
    return entries;
}

// The count of a "the log fell behind" note; -1 for any other text.
int entries_lost(const std::string& text)
{
    const std::string before = "the log fell behind: ";
    if (text.rfind(before, 0) != 0)
        return -1;
    std::size_t digits = before.size();
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string after = text.substr(digits);
    if (digits == before.size() || (after != " entry before this one was not logged" &&
                                    after != " entries before this one were not logged"))
        return -1;
    return std::stoi(text.substr(before.size(), digits - before.size()));
}

std::vector<Entry> entries_of(const std::string& path)
{
    return entries_in(read_file(path));
}

// The entries as "mark text", in order.
Strings described(const std::vector<Entry>& entries)
{
    Strings out;
    for (const Entry& entry : entries)
        out.push_back(entry.mark + " " + entry.text);
    return out;
}

Strings texts_marked(const std::vector<Entry>& entries, const std::string& mark)
{
    Strings out;
    for (const Entry& entry : entries)
        if (entry.mark == mark)
            out.push_back(entry.text);
    return out;
}

std::unique_ptr<TrafficLog> open_log(const std::string& path)
{
    std::string error;
    std::unique_ptr<TrafficLog> log = TrafficLog::open(path, &error);
    EXPECT_NE(log, nullptr) << error;
    return log;
}

TEST(TrafficEntry, ShowsTheLocalTimeToTheMillisecondAMarkAndTheLine)
{
    LocalStamp when;
    when.time.tm_year = 2026 - 1900;
    when.time.tm_mon = 11;
    when.time.tm_mday = 16;
    when.time.tm_hour = 1;
    when.time.tm_min = 2;
    when.time.tm_sec = 3;
    when.millisecond = 7;
    EXPECT_EQ(traffic_entry(when, TrafficMark::sent, "~VER"), "2026-12-16 01:02:03.007 -> ~VER\n");
    EXPECT_EQ(traffic_entry(when, TrafficMark::received, "~ONLINE"), "2026-12-16 01:02:03.007 <- ~ONLINE\n");
    EXPECT_EQ(traffic_entry(when, TrafficMark::note, "COM3 /dev/ttyUSB0 closed"),
              "2026-12-16 01:02:03.007 -- COM3 /dev/ttyUSB0 closed\n");
}

// Whatever the unit sends, an entry stays one line of printable ASCII that
// reads back to the bytes.
TEST(TrafficEntry, EscapesEveryByteThatIsNotPrintableAscii)
{
    struct Case {
        wxString text;
        std::string shown;
    } const cases[] = {
        {"~SETUP=02,04", "~SETUP=02,04"},
        {"a\x07z", "a\\x07z"},
        {"~X\r\n2026-12-16 01:02:03.456 <- ~FAKE", "~X\\r\\n2026-12-16 01:02:03.456 <- ~FAKE"},
        {"tab\tDEL\x7f", "tab\\tDEL\\x7F"},
        {wxString("nul") + wxUniChar(0) + wxUniChar(0xA9) + wxUniChar(0xFF), "nul\\x00\\xA9\\xFF"},
        {"\\x41 is not A", "\\\\x41 is not A"},
        // Not a byte: the port gets '?', and so does the log.
        {wxString("~") + wxUniChar(0x20AC), "~?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(printable_traffic(c.text), c.shown);
    }
}

TEST(TrafficLogFile, AppendsEachEntryInOrderToANewPrivateFileOrAnExistingOne)
{
    ScratchFolder folder;
    const std::string path = folder.file("traffic.log");
    {
        std::unique_ptr<TrafficLog> log = open_log(path);
        ASSERT_NE(log, nullptr);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        log->sent("~VER\r\n");
        log->received("~VER=x");
        log->note("COM3 /dev/ttyUSB0 opened at 9600 baud");
        // Written at once: nothing waits for the log to close.
        EXPECT_EQ(entries_of(path).size(), 3u);
    }
    chmod(path.c_str(), 0644);
    open_log(path)->sent("~FRQ\r\n\r\n");  // only the last "\r\n" is the line end

    const std::vector<Entry> entries = entries_of(path);
    EXPECT_EQ(described(entries), (Strings{"-> ~VER", "<- ~VER=x", "-- COM3 /dev/ttyUSB0 opened at 9600 baud",
                                           "-> ~FRQ\\r\\n"}));
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].stamp, entries[i].stamp);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);  // an existing file keeps its mode
}

TEST(TrafficLogFile, OneThatCannotBeOpenedIsRefusedWithTheReason)
{
    ScratchFolder folder;
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    } const cases[] = {
        {folder.file("missing/traffic.log"), std::strerror(ENOENT)},
        {folder.path(), std::strerror(EISDIR)},
        // A pipe nobody reads: refused, not waited on, and not taken for a
        // device that is missing ("No such device or address").
        {pipe, "nothing is reading the FIFO; start its reader first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(TrafficLog::open(c.path, &error), nullptr);
        EXPECT_EQ(error, "cannot open " + c.path + ": " + c.reason);
    }
}

TEST(TrafficLogFile, AFailedWriteIsToldOnceAndLoggingGoesOn)
{
    std::unique_ptr<TrafficLog> log = open_log("/dev/full");
    ASSERT_NE(log, nullptr);
    testing::internal::CaptureStderr();
    log->sent("~VER\r\n");
    log->received("~VER=x");
    log->note("COM1 /dev/ttyS0 closed");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_of(told).size(), 1u) << told;
    EXPECT_NE(told.find("cannot write the traffic log /dev/full: " + std::string(std::strerror(ENOSPC))),
              std::string::npos)
        << told;
}

// Two programs (two logs on one file) and two threads in each, with entries
// far longer than a unit's line: every entry arrives whole and each
// writer's in its order.
TEST(TrafficLogFile, WritersSharingAFileNeverMixWithinAnEntry)
{
    ScratchFolder folder;
    const std::string path = folder.file("traffic.log");
    std::unique_ptr<TrafficLog> programs[] = {open_log(path), open_log(path)};
    const int per_writer = 200;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            TrafficLog& log = *programs[writer % 2];
            for (int i = 0; i < per_writer; ++i)
                log.received(wxString::Format("%d %d ", writer, i) + wxString(static_cast<char>('a' + writer), 5000));
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const std::vector<Entry> entries = entries_of(path);
    ASSERT_EQ(entries.size(), 4u * per_writer);
    int next[4] = {};
    for (const Entry& entry : entries) {
        int writer = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(entry.text.c_str(), "%d %d ", &writer, &i), 2) << entry.text.substr(0, 40);
        ASSERT_TRUE(writer >= 0 && writer < 4);
        EXPECT_EQ(i, next[writer]++);
        EXPECT_EQ(entry.text.substr(entry.text.find_last_of(' ') + 1),
                  std::string(5000, static_cast<char>('a' + writer)));
    }
}

// A named pipe whose reader reads only when the test says so: the log
// writes into it from another thread, which must never wait on the reader.
class StalledReader {
public:
    StalledReader() : path(folder.file("pipe"))
    {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader, 0);
    }
    ~StalledReader() { close(reader); }

    // Runs `logging` in a thread: false when it was still waiting on the
    // pipe after two seconds (the pipe is then read until it ends, so that
    // the test ends).
    bool runs_through(const std::function<void()>& logging)
    {
        std::future<void> done = std::async(std::launch::async, logging);
        if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready)
            return true;
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            take();
        return false;
    }

    // What the pipe holds now.
    std::string take()
    {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(reader, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

    ScratchFolder folder;
    const std::string path;
    int reader = -1;
};

// A reader that stops reading (a pager, a stalled consumer) must not stop
// the link, nor the window waiting on it: what the pipe cannot take at once
// is left out, and the log says how much when it takes entries again.
TEST(TrafficLogFile, AReaderThatFallsBehindNeverHoldsTheLinkAndIsToldWhatWasLost)
{
    StalledReader pipe;
    std::unique_ptr<TrafficLog> log = open_log(pipe.path);
    ASSERT_NE(log, nullptr);
    const int lines = 1000;  // far more than a pipe holds
    testing::internal::CaptureStderr();
    const bool ran = pipe.runs_through([&] {
        for (int i = 0; i < lines; ++i)
            log->received(wxString::Format("%d ", i) + wxString('x', 200));
    });
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ran) << "the log waited for its reader";
    EXPECT_EQ(lines_of(told).size(), 1u) << told;
    EXPECT_NE(told.find("cannot write the traffic log " + pipe.path), std::string::npos) << told;

    std::string text = pipe.take();
    log->note("COM3 /dev/ttyUSB0 closed");
    text += pipe.take();

    // Every line is there in its order, or counted in a note where it went
    // missing.
    const std::vector<Entry> logged = entries_in(text);
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(described({logged.back()}), Strings{"-- COM3 /dev/ttyUSB0 closed"});
    int next = 0;
    int notes = 0;
    for (std::size_t i = 0; i + 1 < logged.size(); ++i) {
        if (const int lost = entries_lost(logged[i].text); lost >= 0) {
            EXPECT_EQ(logged[i].mark, "--");
            next += lost;
            ++notes;
        } else {
            EXPECT_EQ(logged[i].text, std::to_string(next++) + " " + std::string(200, 'x'));
        }
    }
    EXPECT_EQ(next, lines);
    EXPECT_GE(notes, 1);
    EXPECT_EQ(logged[logged.size() - 2].text.find("the log fell behind: "), 0u);
}

// An entry longer than the room left goes in part: the entries after it
// still start lines of their own.
TEST(TrafficLogFile, AnEntryCutShortLeavesTheNextOnALineOfItsOwn)
{
    StalledReader pipe;
    ASSERT_EQ(fcntl(pipe.reader, F_SETPIPE_SZ, 4096), 4096);
    std::unique_ptr<TrafficLog> log = open_log(pipe.path);
    ASSERT_NE(log, nullptr);
    testing::internal::CaptureStderr();
    const bool ran = pipe.runs_through([&] { log->received(wxString('y', 10000)); });
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ran) << "the log waited for its reader";
    const std::string cut = pipe.take();
    EXPECT_EQ(cut.find('\n'), std::string::npos);

    log->sent("~VER\r\n");
    const Strings after = lines_of(pipe.take());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], "");  // the end of the line cut short
    EXPECT_EQ(described(entries_in(after[1] + "\n" + after[2] + "\n")),
              (Strings{"-- the log fell behind: 1 entry before this one was not logged", "-> ~VER"}));
}

class TrafficLogLink : public LinkFixture {
protected:
    TrafficLogLink()
    {
        log_path = folder.file("traffic.log");
        link->set_traffic_log(open_log(log_path));
    }

    std::vector<Entry> entries() const { return entries_of(log_path); }

    ScratchFolder folder;
    std::string log_path;
};

// What the unit heard is what the log says was sent, from the write to the
// port, not from the queue; and each reply follows its command.
TEST_F(TrafficLogLink, LogsEveryLineWrittenAndReceivedAndThePortsEvents)
{
    link->SerialOutAppend("~A\r\n");
    link->run_pass();  // closed: queued, not written
    EXPECT_TRUE(texts_marked(entries(), "->").empty());

    open_at(9600);
    ASSERT_TRUE(pump_until([&] { return link->get_query_state() == SerialThread::q_DONE; }));
    unit.line().send(std::string("~JUNK\x07\xff", 7) + "\r\n");
    ASSERT_TRUE(pump_until([&] {
        const Strings received = texts_marked(entries(), "<-");
        return !received.empty() && received.back() == "~JUNK\\x07\\xFF";
    }));
    link->close_port();

    const std::vector<Entry> logged = entries();
    const std::string com1 = "COM1 " + unit.line().device();
    ASSERT_GE(logged.size(), 4u);
    EXPECT_EQ(logged.front().mark + " " + logged.front().text, "-- " + com1 + " opened at 9600 baud");
    EXPECT_EQ(logged.back().mark + " " + logged.back().text, "-- " + com1 + " closed");
    EXPECT_EQ(texts_marked(logged, "->"), unit.commands());
    EXPECT_EQ(unit.commands().front(), "~A");
    const Strings shown = described(logged);
    // Each answer is logged, after its command.
    const auto logged_before = [&](const std::string& sent, const std::string& answer) {
        const auto command = std::find(shown.begin(), shown.end(), sent);
        return command != shown.end() && std::find(command, shown.end(), answer) != shown.end();
    };
    EXPECT_TRUE(logged_before("-> " + poll_command, "<- ~ONLINE"));
    EXPECT_TRUE(logged_before("-> ~VER", "<- " + unit.version_reply()));
    EXPECT_TRUE(logged_before("-> ~SETUP2", "<- " + unit.reply_to("~SETUP2")));
    for (std::size_t i = 1; i < logged.size(); ++i)
        EXPECT_LE(logged[i - 1].stamp, logged[i].stamp);
}

// The baud search's polls go straight to the port, never through the queue:
// they are logged all the same, each behind the open at its rate.
TEST_F(TrafficLogLink, LogsTheBaudSearchAndADeviceThatGoesAway)
{
    link->RequestOpen('1', -1);
    link->run_pass();
    std::string heard;
    const std::size_t five_polls = 5 * (poll_command.size() + 2);
    ASSERT_TRUE(pump_until([&] {
        heard += unit.line().take_received();
        return heard.size() >= five_polls;
    }, false));
    EXPECT_EQ(heard.size(), five_polls);
    const std::string com1 = "COM1 " + unit.line().device();
    Strings opens;
    for (const std::string& note : texts_marked(entries(), "--"))
        if (note.find(" opened at ") != std::string::npos)
            opens.push_back(note);
    EXPECT_EQ(opens, (Strings{com1 + " opened at 9600 baud", com1 + " opened at 4800 baud",
                              com1 + " opened at 2400 baud", com1 + " opened at 1200 baud",
                              com1 + " opened at 9600 baud"}));
    EXPECT_EQ(texts_marked(entries(), "->"), Strings(5, poll_command));

    unit.line().close_master();
    link->run_pass();
    const Strings shown = described(entries());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(Strings(shown.end() - 2, shown.end()), (Strings{"-- " + com1 + " has gone", "-- " + com1 + " closed"}));
}

}  // namespace
