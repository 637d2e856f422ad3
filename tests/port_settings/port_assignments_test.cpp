// The settings file's text: what counts, what is left out and said, and the
// INI form wxFileConfig reads and writes.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include "port_assignments.h"

namespace {

// Checks the text form of the COM port assignments in both directions: text is parsed into a
// device path for each of nine ports plus a list of problem messages, and assignments are
// formatted back into text. The tests parse through one helper, which hands on the caller's
// problem list or, when the caller passes none, a local list that is dropped. Paths are indexed
// from zero, so COM1 is device[0] and COM9 is device[8]. wxFileConfig serves as a second reader
// and writer of the same text, and the two must agree.
PortAssignments parsed(const std::string& text, std::vector<std::string>* problems = nullptr)
{
    std::vector<std::string> ignored;
    return parse_port_assignments(text, problems != nullptr ? problems : &ignored);
}

TEST(PortAssignmentsText, TakesTheComKeysOfThePortsSection)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t port;  // 1 to 9
        std::string device;
        std::size_t problems;
    } const cases[] = {
        {"plain", "[Ports]\nCOM1=/dev/ttyUSB0\n", 1, "/dev/ttyUSB0", 0},
        {"a by-id path", "[Ports]\nCOM9=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0", 9,
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0", 0},
        {"comments, blanks, CR LF", "; mine\r\n# also\r\n\r\n  [Ports]  \r\n COM2 = /dev/ttyACM0\r\n", 2,
         "/dev/ttyACM0", 0},
        {"quoted, with escapes", "[Ports]\nCOM3=\"/dev/serial/by-id/a b\\\\c\\\"d\"\n", 3,
         "/dev/serial/by-id/a b\\c\"d", 0},
        {"after an unknown section", "[Other]\nX=1\n[Ports]\nCOM4=/dev/ttyS9\n", 4, "/dev/ttyS9", 1},
        {"an empty value assigns nothing", "[Ports]\nCOM5=\n", 5, "", 0},
        // As an editor may save it, and as wxFileConfig still reads it.
        {"after a UTF-8 byte order mark", "\xEF\xBB\xBF[Ports]\nCOM6=/dev/ttyUSB6\n", 6, "/dev/ttyUSB6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        const PortAssignments assignments = parsed(c.text, &problems);
        EXPECT_EQ(assignments.device[c.port - 1], c.device);
        // The other eight ports must stay empty, so a path stored one index off, or under two
        // ports, fails here.
        for (std::size_t index = 0; index < 9; ++index) {
            if (index != c.port - 1) {
                EXPECT_EQ(assignments.device[index], "") << "COM" << index + 1;
            }
        }
        EXPECT_EQ(problems.size(), c.problems);
    }
}

// Each file holds one line that is not understood, on line 3, and a good
// assignment after it, which still counts.
TEST(PortAssignmentsText, LeavesOutWhatItDoesNotUnderstandAndSaysWhere)
{
    struct Case {
        std::string line;
        std::string problem;
        std::string com1;  // what COM1 ends up with
    } const cases[] = {
        {"garbage", "line 3: not a KEY=VALUE line", ""},
        {"COM10=/dev/ttyUSB1", "line 3: unknown key COM10", ""},
        {"com1=/dev/ttyUSB1", "line 3: unknown key com1", ""},
        {"COM1=ttyUSB1", "line 3: COM1 is not a device path", ""},
        {"COM1=/dev/tty\\nUSB1", "line 3: COM1 is not a device path", ""},
        {"COM1=/dev/ttyUSB1\nCOM1=/dev/ttyUSB2", "line 3: COM1 is given again on line 4, which counts",
         "/dev/ttyUSB2"},
        {"[Other]\nCOM1=/dev/ttyUSB1\n[Ports]", "line 3: unknown section [Other]", ""},
        {"[Ports\nCOM1=/dev/ttyUSB1\n[Ports]", "line 3: a section name without its closing ']'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        const PortAssignments assignments = parsed("; settings\n[Ports]\n" + c.line + "\nCOM5=/dev/ttyUSB5\n", &problems);
        // One message and no more: the COM1 key inside [Other], or below the broken section name,
        // adds none of its own. Must hold before problems[0] is read.
        ASSERT_EQ(problems.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix. A message may go on after it, as the one for a relative path does.
        EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        EXPECT_EQ(assignments.device[0], c.com1);
        EXPECT_EQ(assignments.device[4], "/dev/ttyUSB5");
    }
    // With no section opened yet, a good key is refused too, and here the message is compared
    // whole.
    std::vector<std::string> problems;
    EXPECT_EQ(parsed("COM1=/dev/ttyUSB1\n", &problems).device[0], "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "line 1: a key outside the [Ports] section");
}

// A key given on several lines: the last one counts, as wxFileConfig reads
// it, and each line before it is told as left out, in its place among the
// other problems. A line that is not understood gives the key nothing.
TEST(PortAssignmentsText, AKeyGivenAgainCountsOnItsLastLineOnly)
{
    const std::string text = "[Ports]\n"
                             "COM3=/dev/ttyUSB0\n"
                             "COM3=/dev/ttyUSB1\n"
                             "garbage\n"
                             "COM3=/dev/ttyUSB2\n"
                             "COM3=relative\n"
                             "COM4=/dev/ttyACM0\n"
                             "COM4=\n";
    std::vector<std::string> problems;
    const PortAssignments assignments = parsed(text, &problems);
    EXPECT_EQ(assignments.device[2], "/dev/ttyUSB2");
    EXPECT_EQ(assignments.device[3], "");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "line 2: COM3 is given again on line 5, which counts",
                            "line 3: COM3 is given again on line 5, which counts",
                            "line 4: not a KEY=VALUE line",
                            "line 6: COM3 is not a device path from the root (/dev/...)",
                            "line 7: COM4 is given again on line 8, which counts",
                        }));

    wxInitializer wx_base;
    // The reader parses the stream in its constructor, so logging has to be silenced before it is
    // built.
    const wxLogNull its_own_warnings;
    wxStringInputStream stream(wxString::FromUTF8(text));
    wxFileConfig reader(stream);
    // An empty result instead of "unset" shows that the key is there and that its last value, the
    // empty one, counts for wxFileConfig too.
    EXPECT_EQ(reader.Read("/Ports/COM4", "unset"), "");
}

TEST(PortAssignmentsText, AnyBytesAtAllAreReadWithoutHarm)
{
    std::string noise;
    // 7919 is odd, so 256 steps in a row give each byte value once, and 4096 bytes hold each value
    // 16 times, zero bytes and line feeds included. The step is 239 modulo 256, so the byte after
    // a line feed (10) is 249: no line of noise starts with '[' and leaves the [Ports] section.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919) % 256);
    std::vector<std::string> problems;
    const PortAssignments assignments = parsed("[Ports]\n" + noise + "\nCOM2=/dev/ttyUSB2\n", &problems);
    EXPECT_FALSE(problems.empty());
    EXPECT_EQ(assignments.device[1], "/dev/ttyUSB2");
}

// Paths that come through only if the writer quotes and escapes them: blanks, a backslash, a
// quote, the INI characters ';', '#' and '=', and a blank at the end that trimming would lose. The
// other five ports stay empty.
PortAssignments awkward_paths()
{
    PortAssignments assignments;
    assignments.device[0] = "/dev/ttyUSB0";
    assignments.device[2] = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0";
    assignments.device[4] = "/dev/serial/by-id/a b\\c\"d;e#f=g";
    assignments.device[8] = "/dev/ending in a blank ";
    return assignments;
}

TEST(PortAssignmentsText, ReadsBackWhatItWrites)
{
    const PortAssignments written = awkward_paths();
    std::vector<std::string> problems;
    EXPECT_EQ(parsed(format_port_assignments(written), &problems).device, written.device);
    EXPECT_TRUE(problems.empty());
}

// The file is in wxFileConfig's form: it reads our file as we do, and we
// read the file it writes.
TEST(PortAssignmentsText, AgreesWithWxFileConfigBothWays)
{
    wxInitializer wx_base;
    const PortAssignments written = awkward_paths();

    wxStringInputStream ours(wxString::FromUTF8(format_port_assignments(written)));
    wxFileConfig reader(ours);
    reader.SetPath("/Ports");
    for (std::size_t index = 0; index < 9; ++index) {
        const wxString key = wxString::Format("COM%d", static_cast<int>(index + 1));
        // The default is empty as well, so an unassigned port passes whether its key is written
        // with no value or left out.
        EXPECT_EQ(reader.Read(key, wxString()).utf8_string(), written.device[index]) << key;
    }

    // Built from an empty stream, the writer starts with no entries and takes none from a
    // configuration file of the account.
    wxStringInputStream nothing(wxString{});
    wxFileConfig writer(nothing);
    for (std::size_t index = 0; index < 9; ++index) {
        // Unassigned ports get no key here, so the comparison at the end also shows that a missing
        // key is read as an empty path.
        if (!written.device[index].empty())
            writer.Write(wxString::Format("/Ports/COM%d", static_cast<int>(index + 1)),
                         wxString::FromUTF8(written.device[index]));
    }
    wxStringOutputStream theirs;
    ASSERT_TRUE(writer.Save(theirs));
    EXPECT_EQ(parsed(theirs.GetString().utf8_string()).device, written.device);
}

}  // namespace
