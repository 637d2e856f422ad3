// One run of the real program against the simulated unit: the unit on a
// pseudo-terminal and the program with COM3 (the port its dialog
// pre-selects) pointed at it, in a scratch folder that is also the program's
// home and working folder (where "Print to File" puts its PDF). Driven
// through the X display; read through the text picture the program writes of
// its windows and through the unit's log. Plain C++, so that the end-to-end
// tests and the benchmarks share it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "screen_text.h"

using namespace std::chrono_literals;

class ProgramSession {
public:
    ProgramSession() = default;
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    struct Options {
        std::map<std::string, std::string> program_env;  // added to its environment
        bool ui_dump = true;   // the program writes its text picture (screen())
        bool unit_log = true;  // the unit logs every line (unit_log())
        // COM3 is assigned in the settings file, as Assign Devices saves
        // it, instead of by QUORVEX_COM3.
        bool com3_in_settings = false;
        // The program's own options ("--log", "traffic.log"); a relative
        // path is in the scratch folder, the program's working folder.
        std::vector<std::string> program_args;
        // The program is started too; without it, the unit alone, for
        // another program the test runs itself.
        bool with_program = true;
    };
    // Starts the simulated unit with `sim_args`, then the program. COM3 is
    // a link to the unit's device that follows it when the adapter is
    // plugged back (see line_fault), as a /dev/serial/by-id link follows a
    // USB adapter. The program's settings file is the scratch folder's own
    // (config/quorvex/quorvex.conf). Empty, or what went wrong.
    std::string start(const std::vector<std::string>& sim_args) { return start(sim_args, Options()); }
    std::string start(const std::vector<std::string>& sim_args, const Options& options);
    // Ends both programs; the scratch folder is removed when `keep_files`
    // is false.
    void finish(bool keep_files);
    // Starts the program (again, after it ended) against the same unit.
    void start_program();
    // Another unit on the line: the simulated unit ends (its device goes,
    // as when the adapter is pulled) and a new one started with `sim_args`
    // takes over COM3's link, the control FIFO and the log (begun afresh).
    // Empty, or what went wrong.
    std::string swap_unit(const std::vector<std::string>& sim_args);

    // Orders a fault of the line from the unit ("unplug", "plug",
    // "noise 60", "fill 1048576 A", "send ~ERROR\\r\\n"); false if the
    // unit did not take it.
    bool line_fault(const std::string& order) const;

    // The first moment `ready` holds for what the program shows; false when
    // it does not within `limit`.
    bool wait_screen(const std::function<bool(const ScreenText&)>& ready, std::chrono::milliseconds limit = 30s) const;
    ScreenText screen() const;
    // The visible window titled `title`, once it is there; 0 if it does not
    // come within `limit`.
    unsigned long wait_window(const std::string& title, std::chrono::milliseconds limit = 30s) const;
    // A window of the program's own, once it is on screen with its controls
    // (so that keys pressed now reach them); 0 if it does not come.
    unsigned long ready_window(const std::string& title) const;
    unsigned long main_window() const { return wait_window("Quorvex Version: Win-1.00"); }

    // The unit's log: every line as "< command", "> reply" or "# remark".
    std::vector<std::string> unit_log() const;
    // The commands the unit heard, in order.
    std::vector<std::string> unit_heard() const;
    bool wait_unit_log(const std::string& line, std::chrono::milliseconds limit = 30s) const;
    // How many lines of the unit's log start with `prefix` ("< ~EESET2=",
    // "> ~SETUP2="), and the last of them (empty if none).
    std::size_t count_unit_log(const std::string& prefix) const;
    std::string last_unit_log(const std::string& prefix) const;
    // A programming round's read-back: the unit has answered with a line
    // starting `reply` ("> ~SETUP2=") after hearing `blocks` more setup
    // writes than the `blocks_before` it had heard. (Send's check of the
    // unit asks for the same replies before the first write.)
    bool read_back_after(std::size_t blocks_before, std::size_t blocks, const std::string& reply) const;

    // Picks COM3 and the given baud button ("9600 Baud" ...), or closes the
    // baud dialog with its close box when `baud` is empty. False when a
    // dialog did not come.
    bool choose_port_and_baud(const std::string& baud) const;
    // The program's status line says it has read the setup ("Got SETUP2",
    // for a MAVRODEK unit "Got SETUPD") and no progress dialog is up.
    static bool connected(const ScreenText& shown);

    // A file of the scratch folder, and its content.
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string read(const std::string& name) const;
    // What both programs said and showed, for a failure's report.
    std::string report() const;

    std::string dir;
    std::string device;
    std::unique_ptr<ChildProcess> unit;
    std::unique_ptr<ChildProcess> program;

private:
    std::string start_unit(const std::vector<std::string>& sim_args);
    Options started_with;
};
