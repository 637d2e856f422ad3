#include "cli_run.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "atomic_file.h"
#include "bench_session.h"
#include "com_routes.h"
#include "console_display.h"
#include "exit_status.h"
#include "output_places.h"
#include "live_recorder.h"
#include "live_store.h"
#include "readings_csv.h"
#include "remcal.h"
#include "serial.h"
#include "stop_signals.h"
#include "traffic_log.h"
#include "watch_run.h"
#include "whole_file.h"

namespace {

void say(const std::string& text)
{
    std::fprintf(stderr, "quorvex-cli: %s\n", text.c_str());
}

// Whether two paths name one file, made or still to be made: the traffic
// log appends to its file, which must not be the setup file.
bool same_file(const std::string& one, const std::string& other)
{
    std::error_code failed;
    const std::filesystem::path a = std::filesystem::weakly_canonical(one, failed);
    if (failed)
        return one == other;
    const std::filesystem::path b = std::filesystem::weakly_canonical(other, failed);
    if (failed)
        return one == other;
    if (a == b)
        return true;
    return std::filesystem::equivalent(a, b, failed) && !failed;
}

// The serial thread, stopped and freed however the run ends.
struct LinkStopper {
    void operator()(SerialThread* link) const
    {
        link->Delete();
        delete link;
    }
};

// Everything that can fail without the unit fails before it is asked
// anything: the file to write must be a good setup file, the file to read
// into must have a folder that takes it. exit_ok, or exit_usage once said
// why.
int check_files(const CliOptions& options, const remcal& tables, SetupFile* file)
{
    std::string error;
    if (!options.log_path.empty() && !options.file.empty() && same_file(options.log_path, options.file)) {
        say("--log " + options.log_path + " is the setup file " + options.file);
        return exit_usage;
    }
    if (!options.csv_path.empty()) {
        if (!options.log_path.empty() && same_file(options.log_path, options.csv_path)) {
            say("--log " + options.log_path + " is the CSV file " + options.csv_path);
            return exit_usage;
        }
        if (!can_replace(options.csv_path, &error)) {
            say(error);
            return exit_usage;
        }
    }
    if (options.command == CliCommand::read && !options.file.empty() && !can_replace(options.file, &error)) {
        say(error);
        return exit_usage;
    }
    if (options.command != CliCommand::write)
        return exit_ok;
    const FileReading text = read_small_file(options.file, setup_file_max_bytes);
    if (!text.ok) {
        say(options.file + ": " + text.problem);
        return exit_usage;
    }
    const SetupFileReading reading = read_setup_file(text.text, tables);
    if (!reading.ok) {
        say(options.file + ": " + reading.error.ToStdString(wxConvUTF8));
        return exit_usage;
    }
    *file = reading.file;
    return exit_ok;
}

// The serial thread, running, for the port the options name; null once
// said why it could not start.
std::unique_ptr<SerialThread, LinkStopper> start_link(const CliOptions& options, LinkDisplay& display,
                                                     remcal& cal, std::shared_ptr<TrafficLog> log)
{
    auto link = std::make_unique<SerialThread>(&display, &cal, BenchSession::new_unit_command);
    link->set_traffic_log(std::move(log));
    // A COM port's device is found once, as the window finds it at an open;
    // the link then names the device in what it reports.
    link->use_device(options.com_digit != 0 ? com_device_path(options.com_digit) : options.device);
    if (options.baud > 0)
        link->hold_rate();
    else
        link->search_quickly();
    link->announce_versions(BenchSession::version_command);
    if (link->Create() != wxTHREAD_NO_ERROR || link->Run() != wxTHREAD_NO_ERROR) {
        say("cannot start the serial thread");
        return nullptr;
    }
    return std::unique_ptr<SerialThread, LinkStopper>(link.release());
}

}  // namespace

int run_cli(const CliOptions& options)
{
    remcal cal;
    SetupFile file;
    if (const int problem = check_files(options, cal, &file); problem != exit_ok)
        return problem;
    std::shared_ptr<TrafficLog> log;
    if (!options.log_path.empty()) {
        std::string error;
        log = TrafficLog::open(options.log_path, &error);
        if (!log) {
            say(error);
            return exit_usage;
        }
    }
    catch_stop_signals();

    ConsoleDisplay display;
    // The live data recorded, for watch; the link hands its changes through.
    LiveStore live_frames(options.command == CliCommand::watch ? LiveStore::frames_kept : 1);
    LiveRecorder recorder(display, live_frames);
    std::unique_ptr<SerialThread, LinkStopper> link = start_link(options, recorder, cal, log);
    if (!link)
        return exit_no_unit;
    const bool on_terminal = error_output_is_terminal();
    BenchSession::Hooks hooks;
    hooks.idle = [&display](int ms) { display.wait_for_handover(ms); };
    hooks.stop_signal = stop_signal_caught;
    hooks.progress = [on_terminal](const std::string& text) {
        if (on_terminal)
            say(text + " ...");
    };
    BenchSession session(*link, display, cal, steady_link_clock(), hooks);

    BenchOutcome outcome = session.identify(options.com_digit != 0 ? options.com_digit : '1', options.baud);
    std::string printed;
    SetupFile read;
    if (outcome.ok() && options.command == CliCommand::identify)
        printed = session.identity_text();
    if (outcome.ok() && options.command != CliCommand::identify)
        outcome = session.read_setup();
    if (outcome.ok() && options.command == CliCommand::read)
        read = session.setup_read();
    if (outcome.ok() && options.command == CliCommand::watch) {
        WatchPlan plan;
        plan.seconds = options.watch_seconds;
        plan.redraw = output_redraws_in_place();
        outcome = watch_live(*link, display, recorder, live_frames, steady_link_clock(), hooks, plan);
    }
    if (outcome.ok() && options.command == CliCommand::write) {
        outcome = session.write_setup(file);
        // Refused for this unit before anything was sent: the file is to
        // blame, and a bench writing many files must know which one, as
        // for a refusal found in the file itself.
        if (outcome.status == exit_usage)
            outcome.message = options.file + ": " + outcome.message;
    }
    session.stop();
    link.reset();
    // Whatever ended the watch, the frames that came are kept.
    if (options.command == CliCommand::watch && !options.csv_path.empty()) {
        std::string error;
        if (!save_readings_csv(live_frames, options.csv_path, &error)) {
            // Said once: as the outcome when the watch itself went well.
            if (outcome.ok())
                outcome = {exit_usage, error};
            else
                say(error);
        }
    }
    // How the session ended, after the port's last event.
    if (log)
        log->note(outcome.ok() ? wxString("quorvex-cli: done") : wxString::FromUTF8("quorvex-cli: " + outcome.message));

    if (!outcome.ok()) {
        say(outcome.message);
        return outcome.status;
    }
    if (options.command == CliCommand::read) {
        printed = setup_file_text(read, cal);
        std::string error;
        if (!options.file.empty() && !replace_file_whole(options.file, printed, &error)) {
            say(error);
            return exit_usage;
        }
        if (!options.file.empty())
            printed.clear();
    }
    if (options.command == CliCommand::write && on_terminal)
        say("the unit holds the setup of " + options.file);
    if (std::fputs(printed.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        say("cannot write the standard output");
        return exit_usage;
    }
    return exit_ok;
}
