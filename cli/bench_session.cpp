// BenchSession: opening the port, identifying the unit and reading its
// setup, and the waits all of its steps share.
#include "bench_session.h"

#include <algorithm>
#include <cstring>

#include "identify_round.h"
#include "write_round.h"
#include "exit_status.h"
#include "remcal.h"
#include "stop_signals.h"

namespace {

// How often a wait looks at the flags when the link hands nothing over.
constexpr int poll_ms = 20;

std::string seconds(long long ms)
{
    return std::to_string((ms + 999) / 1000) + " s";
}

std::string text_of(const wxString& text)
{
    return text.ToStdString(wxConvISO8859_1);
}

}  // namespace

BenchSession::BenchSession(SerialThread& serial, ConsoleDisplay& shown_on, remcal& model, const LinkClock& time,
                           Hooks with, BenchLimits within)
    : link(serial), display(shown_on), cal(model), clock(time), hooks(std::move(with)), limits(within)
{
}

BenchSession::~BenchSession() = default;

void BenchSession::progress(const std::string& text) const
{
    if (hooks.progress)
        hooks.progress(text);
}

BenchSession::Waited BenchSession::wait(const Wait& what)
{
    Stopwatch waited(clock);
    waited.Start();
    for (;;) {
        display.apply_pending();
        if (hooks.stop_signal() != 0 && !what.through_stop)
            return Waited::stopped;
        if (what.arrived())
            return Waited::arrived;
        if (what.needs_open_port && !link.is_port_open())
            return Waited::port_closed;
        if (what.each_poll && what.each_poll())
            return Waited::timed_out;
        if (what.limit_ms >= 0 && waited.Time() > what.limit_ms)
            return Waited::timed_out;
        hooks.idle(poll_ms);
    }
}

BenchOutcome BenchSession::failed(Waited how, const std::string& awaited, long long limit_ms) const
{
    switch (how) {
    case Waited::arrived: break;
    case Waited::timed_out: return {exit_no_unit, "no answer: waited " + seconds(limit_ms) + " for " + awaited};
    case Waited::port_closed:
        return {exit_no_unit, "the port closed while waiting for " + awaited + ": the serial device has gone"};
    case Waited::stopped: {
        const int signal_number = hooks.stop_signal();
        return {exit_for_signal(signal_number),
                "stopped (" + std::string(stop_signal_name(signal_number)) + ") while waiting for " + awaited};
    }
    }
    return {};
}

BenchOutcome BenchSession::identify(char port, int rate)
{
    // As the window does on the new-unit command: the serial thread's loop
    // is running.
    const auto posted = [this] {
        const std::vector<int> commands = display.posted_commands();
        return std::find(commands.begin(), commands.end(), new_unit_command) != commands.end();
    };
    Waited how = wait({posted, -1, false, nullptr});
    if (how != Waited::arrived)
        return failed(how, "the serial link to start", -1);

    link.RequestOpen(port, rate);
    progress("opening the port");
    how = wait({[this] { return !link.is_open_request_pending(); }, -1, false, nullptr});
    if (how != Waited::arrived)
        return failed(how, "the port to open", -1);
    if (!link.is_port_open()) {
        const std::vector<OpenFailure> failures = display.open_failures();
        return {exit_no_unit, failures.empty() ? "the port did not open"
                                               : "cannot open " + text_of(open_failure_reason(failures.back()))};
    }

    BenchOutcome outcome = wait_online(rate);
    if (!outcome.ok())
        return outcome;

    identifying = std::make_unique<IdentifyRound>(link, IdentifyRound::Options{true, true});
    how = wait_identification("reading the unit's version", setup_block_count);
    if (how != Waited::arrived)
        return failed(how, "the unit's version", limits.reply_ms);
    switch (identifying->end()) {
    case IdentifyRound::End::version_unread:
        return {exit_unit, "the unit's version line did not read: " + text_of(display.status_text(0))};
    case IdentifyRound::End::software_refused: return {exit_unit, text_of(identifying->refusal())};
    case IdentifyRound::End::port_lost: return failed(Waited::port_closed, "the unit's version", -1);
    case IdentifyRound::End::running:
    case IdentifyRound::End::identified: break;
    }
    return {};
}

// Until the identification has gone past the version (`block`
// setup_block_count) or the setup block `block`, or ended, within the time
// a reply is given.
BenchSession::Waited BenchSession::wait_identification(const std::string& awaited, SetupBlock block)
{
    progress(awaited);
    return wait({[&] {
                     if (identifying->advance())
                         return true;
                     const IdentifyRound::Stage stage = identifying->stage();
                     if (block == setup_block_count)
                         return stage != IdentifyRound::Stage::online && stage != IdentifyRound::Stage::version;
                     return stage == IdentifyRound::Stage::setup && identifying->awaited_block() > block;
                 },
                 limits.reply_ms, true, nullptr});
}

// With a rate given, the link holds it (SerialThread::hold_rate) and the
// wait ends at the query's first online time-out. While searching, the link
// polls the rates in turn, waiting at each only as long as the line needs
// there (SerialThread::search_quickly), closing the port and opening it
// again at each: the unit has as long to answer as at a rate given.
BenchOutcome BenchSession::wait_online(int rate)
{
    const std::size_t failures_before = display.open_failures().size();
    // Searching, the rate changes faster than anyone reads it.
    progress(rate > 0 ? "waiting for the unit to answer at " + std::to_string(link.get_baud()) + " baud"
                      : std::string("waiting for the unit to answer at 9600, 4800, 2400 or 1200 baud"));
    Wait online;
    online.arrived = [this] { return link.got_msg_type(SerialThread::msg_ONLINE); };
    online.limit_ms = SerialThread::online_wait_ms;
    if (rate <= 0) {
        online.needs_open_port = false;
        online.each_poll = [&] { return display.open_failures().size() != failures_before; };
    }
    const Waited how = wait(online);
    if (how == Waited::arrived)
        return {};
    const std::vector<OpenFailure> failures = display.open_failures();
    if (failures.size() != failures_before)
        return {exit_no_unit, "cannot open " + text_of(open_failure_reason(failures.back()))};
    if (how == Waited::timed_out) {
        return {exit_no_unit, rate > 0 ? "no unit answered at " + std::to_string(rate) + " baud within " +
                                             seconds(SerialThread::online_wait_ms)
                                       : std::string("no unit answered at 9600, 4800, 2400 or 1200 baud")};
    }
    return failed(how, "the unit to answer", -1);
}

std::vector<SetupBlock> BenchSession::unit_blocks() const
{
    wxMutexLocker lock(cal.get_mutex());
    return family_blocks(cal.get_unit_family());
}

BenchOutcome BenchSession::read_setup()
{
    return wait_setup_blocks(unit_blocks());
}

// Each block's reply within the time limit of the one before it: the query
// asks again for a reply that does not come.
BenchOutcome BenchSession::wait_setup_blocks(const std::vector<SetupBlock>& blocks)
{
    for (const SetupBlock block : blocks) {
        const std::string name = block_info(block).name;
        const Waited how = wait_identification("reading the unit's " + name + " block", block);
        if (how != Waited::arrived)
            return failed(how, "the unit's " + name + " block", limits.reply_ms);
        if (identifying->end() == IdentifyRound::End::port_lost)
            return failed(Waited::port_closed, "the unit's " + name + " block", -1);
        wxMutexLocker lock(cal.get_mutex());
        if (!cal.setup_block_read(block))
            return {exit_unit, "the unit's " + name + " reply did not read whole"};
        // A setup file holds a value for every field: one the unit reports
        // without a value has none to put there, nor to compare after a write.
        std::string without_value;
        for (const SetupFieldInfo* entry = begin_fields(); entry != end_fields(); ++entry) {
            if (entry->reply.block == block && entry->file_key != nullptr && cal.reported_empty(*entry))
                without_value += std::string(without_value.empty() ? "" : ", ") + entry->file_key;
        }
        if (!without_value.empty())
            return {exit_unit, "the unit's " + name + " reply has no value for " + without_value +
                                   " (the window's Send writes such a unit)"};
    }
    return {};
}

std::string BenchSession::identity_text() const
{
    wxMutexLocker lock(cal.get_mutex());
    wxString software = cal.get_uSWVer();
    wxString date = cal.get_uSWDat();
    return "family: " + text_of(cal.get_uType()) + "\nsoftware: " + text_of(software.Trim().Trim(false)) +
           "\ndate: " + text_of(date.Trim().Trim(false)) + "\n";
}

SetupFile BenchSession::setup_read() const
{
    wxMutexLocker lock(cal.get_mutex());
    return setup_file_of_unit(cal);
}

void BenchSession::stop()
{
    if (round)
        round->abandon();
    link.close_port();
}
