// The program ended by a signal, as a shutdown (SIGTERM), a closed terminal
// (SIGHUP) or Ctrl-C (SIGINT) ends it: it ends as Exit ends it, with status
// 0 and the serial device back at the settings it had before the program
// opened it, whatever dialog or wait is up at the time.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <sys/file.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "desktop.h"
#include "e2e_session.h"

namespace {

// The settings of the terminal device at `device`, as text that names every
// flag word, both speeds and the control characters; empty when it cannot
// be read. The unit's side of the pseudo-terminal stays open, so the side
// the program opens keeps its settings after the program has gone.
std::string device_settings(const std::string& device)
{
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    termios line{};
    const bool read = tcgetattr(fd, &line) == 0;
    close(fd);
    if (!read)
        return std::string();
    std::ostringstream text;
    text << std::hex << "iflag " << line.c_iflag << " oflag " << line.c_oflag << " cflag " << line.c_cflag
         << " lflag " << line.c_lflag << std::dec << " speeds " << cfgetispeed(&line) << '/'
         << cfgetospeed(&line) << " cc";
    for (const cc_t character : line.c_cc)
        text << ' ' << static_cast<int>(character);
    return text.str();
}

class SignalE2eTest : public E2eTest {
protected:
    // Starts the unit and the program and notes the device's settings
    // before the program can have opened it.
    void start_noting_settings(const std::vector<std::string>& sim_args)
    {
        ASSERT_NO_FATAL_FAILURE(start(sim_args));
        settings_before = device_settings(path("com3"));
        ASSERT_FALSE(settings_before.empty());
    }

    void send(int signal) { ASSERT_EQ(kill(program->process_id(), signal), 0); }

    // The program has ended as Exit ends it: the device, where it is still
    // there, has the settings it had before.
    void ended_as_exit_ends(bool device_there = true)
    {
        EXPECT_EQ(program->wait_exit(20s), 0);
        if (device_there) {
            EXPECT_EQ(device_settings(path("com3")), settings_before);
        }
    }

    // Until `done` holds, for `what`; false (and a failure) after 30 s.
    bool wait_for(const std::function<bool()>& done, const std::string& what)
    {
        return wait_screen([&](const ScreenText&) { return done(); }, what);
    }

    // Connected with the keyboard alone, where the program writes no text
    // picture of its windows: Return at the port choice (COM3) and at
    // "Baud Rate" (its first button, 9600 Baud); done once the unit has
    // sent its setup and the progress dialog has gone.
    void connect_by_keys()
    {
        for (const char* title : {"Select COM Port", "Baud Rate"}) {
            const unsigned long dialog = wait_window(title);
            ASSERT_NE(dialog, 0u);
            std::this_thread::sleep_for(1500ms);  // its controls drawn, the focus in it
            desktop::press(dialog, "Return");
        }
        ASSERT_TRUE(wait_for([&] { return count_unit_log("> ~SETUP2=") > 0; }, "the setup sent"));
        ASSERT_TRUE(wait_for([] { return desktop::find_window("QUORVEX connection progress") == 0; },
                             "the progress dialog gone"));
    }

    void finish_case()
    {
        if (HasFailure())
            std::cerr << report();
        finish(HasFailure());
    }

    std::string settings_before;
};

}  // namespace

// A second signal, while the first one's end is under way, changes nothing.
TEST_F(SignalE2eTest, EachEndingSignalWhileConnectedEndsTheProgramAsExitDoes)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_NO_FATAL_FAILURE(start_noting_settings({}));
        ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
        // The program's own line is set: there is something to restore.
        ASSERT_NE(device_settings(path("com3")), settings_before);
        send(signal);
        send(signal);
        ended_as_exit_ends();
        finish_case();
    }
}

namespace {

// What became of the port before the signal, no dialog up (but for the
// port choice of a port never opened).
enum class PortState { never_opened, open, closed_by_operator, device_gone, device_gone_and_back };

struct PortCase {
    const char* name;
    PortState state;
    int signal;
};

}  // namespace

// As a technician runs it, without the text picture of its windows, whose
// timer would wake the event loop: nothing but the signal then does.
TEST_F(SignalE2eTest, ASignalEndsTheProgramWhateverBecameOfThePort)
{
    const PortCase cases[] = {
        {"never opened", PortState::never_opened, SIGTERM},
        {"open", PortState::open, SIGHUP},
        {"closed by the operator", PortState::closed_by_operator, SIGTERM},
        {"closed by the adapter pulled out", PortState::device_gone, SIGTERM},
        {"closed by the adapter pulled out, which is back", PortState::device_gone_and_back, SIGINT},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options unseen;
        unseen.ui_dump = false;
        ASSERT_NO_FATAL_FAILURE(start(std::vector<std::string>{}, unseen));
        settings_before = device_settings(path("com3"));
        ASSERT_FALSE(settings_before.empty());
        if (c.state == PortState::never_opened)
            ASSERT_NE(wait_window("Select COM Port"), 0u);
        else
            ASSERT_NO_FATAL_FAILURE(connect_by_keys());
        if (c.state == PortState::closed_by_operator) {
            desktop::press(main_window(), "alt+o Down Return");  // Port > Close
            // Closed, the device has its own settings back.
            ASSERT_TRUE(wait_for([&] { return device_settings(path("com3")) == settings_before; }, "the port closed"));
        }
        if (c.state == PortState::device_gone || c.state == PortState::device_gone_and_back) {
            ASSERT_TRUE(line_fault("unplug"));
            ASSERT_TRUE(wait_for(
                [&] { return read("program.out").find("the serial device has gone") != std::string::npos; },
                "the port closed"));
        }
        if (c.state == PortState::device_gone_and_back) {
            ASSERT_TRUE(line_fault("plug"));
            ASSERT_TRUE(wait_for([&] { return count_unit_log("# adapter plugged in") > 0; }, "the adapter back"));
        }
        send(c.signal);
        ended_as_exit_ends(c.state != PortState::device_gone);
        finish_case();
    }
}

namespace {

// Before the signal the operator did nothing, chose the port and rate,
// connected, or pressed Assign Devices in the port choice (a dialog over a
// dialog).
enum class Before { nothing, port_chosen, connected, assigning };

struct DialogUp {
    const char* title;                 // the window up when the signal comes
    std::vector<std::string> unit;     // the simulated unit's options
    Before before;                     // what the operator did first
    const char* keys;                  // then pressed in the main window, if any
    bool device_held;                  // another program holds the device
    int signal;
};

}  // namespace

// The signal does not wait for the operator to answer: the dialog closes,
// the wait behind it ends, and no dialog comes after it.
TEST_F(SignalE2eTest, ASignalWhileADialogIsUpEndsTheProgramWithoutTheOperator)
{
    const DialogUp cases[] = {
        {"Select COM Port", {}, Before::nothing, nullptr, false, SIGTERM},
        {"Assign Devices", {}, Before::assigning, nullptr, false, SIGTERM},
        {"COM Port open failure!", {}, Before::port_chosen, nullptr, true, SIGINT},
        {"QUORVEX connection progress", {"--silent-to", "~VER"}, Before::port_chosen, nullptr, false, SIGHUP},
        {"About QUORVEX-windows", {}, Before::connected, "F1", false, SIGTERM},
        {"Enter the units' part number", {}, Before::connected, "alt+p", false, SIGHUP},
        {"QUORVEX programming progress", {"--silent-to", "~EESET"}, Before::connected, "alt+r e", false, SIGINT},
    };
    for (const DialogUp& up : cases) {
        SCOPED_TRACE(up.title);
        ASSERT_NO_FATAL_FAILURE(start_noting_settings(up.unit));
        int holder = -1;
        if (up.device_held) {
            holder = open(path("com3").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        if (up.before == Before::port_chosen)
            choose_port_and_baud("9600 Baud");
        if (up.before == Before::connected) {
            ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
        }
        if (up.before == Before::assigning)
            desktop::press(ready_window("Select COM Port"), "alt+a");
        if (up.keys != nullptr)
            desktop::press(main_window(), up.keys);
        ASSERT_NE(wait_window(up.title), 0u);
        send(up.signal);
        ended_as_exit_ends();
        if (holder >= 0)
            close(holder);
        finish_case();
    }
}
