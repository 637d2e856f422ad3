// SerialThread: the worker that owns the serial line to the unit. Its loop
// carries out the GUI's port-open requests, leads a newly connected unit
// through the new-unit query, writes queued command lines one per read, cuts
// the received bytes into lines and hands each to the reply dispatcher.
//
// It never touches a window: every display change goes through the
// LinkDisplay it was given, which applies them on the GUI thread in order.
// The GUI thread talks to it through RequestOpen, SerialOutAppend,
// getOnline, the port calls and the reply flags (got_msg_type, new_write).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "link_clock.h"
#include "link_display.h"
#include "reply_flags.h"
#include "unit_family.h"
#include "unit_on_line.h"
#include "serial_port.h"

class remcal;
class ReplyDispatcher;
class TrafficLog;

// The reply flags (ReplyFlags::MessageType) are the link's own: got_msg_type
// and the clears take them as SerialThread::msg_ONLINE and so on.
class SerialThread : public wxThread, public ReplyFlags {
public:
    static constexpr unsigned all_flags = (1u << msg_types) - 1;
    enum QueryState { q_ONLINE, q_VER, q_SETUP, q_SETUP2, q_SETUPD, q_DONE };

    // `display` and `cal` outlive the thread. `new_unit_id` is the command
    // posted to the main window once it is on the screen. The thread is
    // joinable: whoever stops it (Delete) then deletes it.
    SerialThread(LinkDisplay* display, remcal* cal, int new_unit_id,
                 const LinkClock& clock = steady_link_clock(),
                 std::unique_ptr<SerialPort> port = make_serial_port());
    ~SerialThread() override;

    // The thread's life: wait for the main window, post the new-unit
    // command, then one pass each time there is something to do, until
    // asked to stop.
    void* Entry() override;
    void OnExit() override {}

    // One pass of the loop: the open request, one query step, then reading
    // until the unit is quiet. Entry runs it; tests call it directly.
    void run_pass();

    // The new-unit query never leaves the rate of the open request: at each
    // online time-out it polls again at that rate instead of trying the
    // next. For a program told the unit's rate. Set before Run().
    void hold_rate() { rate_held = true; }
    // How long the query waits for the unit to answer its online poll.
    static constexpr long long online_wait_ms = 8000;
    // The query's baud search waits at each rate only about as long as the
    // poll and its answer take on the line there (quick_online_wait_ms),
    // going round the rates until the unit answers, and an open request
    // sends no poll at every rate first (the first round polls each): for
    // the command line, which has to find the unit in seconds. The window
    // keeps online_wait_ms. Set before Run().
    void search_quickly() { quick_search = true; }

    // Every open from now on opens the device at `path` instead of the COM
    // port's (a request's port number then plays no part): for the command
    // line, which is given a device. Set before Run().
    void use_device(std::string path) { own_device = std::move(path); }

    // Registers a request to (re)open COM port `in_port` ('1' to '9') at
    // `in_rate` baud; a negative rate asks the thread to find the rate.
    // The last request before the loop takes it is the one carried out.
    // With `hold_rate` the port stays at `in_rate` while the unit is
    // silent: it is polled again there, no other rate is tried.
    void RequestOpen(char in_port, int in_rate, bool hold_rate = false);
    // Registers a request to identify the unit on the line afresh, as after
    // an open but without reopening the port: the model and the form forget
    // the setup they hold, and the new-unit query asks for the unit's
    // version and every setup block.
    void RequestIdentify();
    // A registered open request has not yet been carried out to its end
    // (its port open, or given up by the operator).
    bool is_open_request_pending() const;

    // Output queue of command lines, each carrying its own "\r\n". A line is
    // echoed on the raw-traffic page when queued. Both threads may queue.
    // The loop takes a line off the queue once it has written it; a line
    // that finds the port closed stays queued until a port is open.
    void SerialOutAppend(wxString da_string);
    // Takes the oldest queued line off the queue and hands it to the caller,
    // who owns it; null when the queue is empty or the loop is writing that
    // line at this moment. The thread's interface for taking lines by hand:
    // its own loop writes through write_next_queued, which keeps the line
    // queued while it is written, and never calls this.
    wxString* SerialOutNext();
    // Takes `line` back if it still waits in the queue (its oldest copy),
    // and says so on the raw-traffic page; every other queued line stays
    // where it was. A line the loop is writing at this moment goes out
    // after all, unless the port turns out closed, when it is taken back
    // too. For a round of writes that ended without success. True when the
    // line was taken off the queue before it went out: it never will. False
    // when it has gone out or may still (it is being written).
    bool withdraw_line(const wxString& line);
    // Queues the online poll if the port is open.
    void getOnline();

    // The port (either thread may close it or ask about it).
    // One attempt; a failure is put to the operator, and the answer comes
    // back: 1 to try again (OK), -1 to give up (Cancel). 0 when open.
    int open_port(char da_port, int ask_baud);
    void close_port();
    // Writes the line, which carries its own "\r\n", if the port is open; a
    // failed write shows in status field 0 and is not tried again.
    void write_line(wxString* da_line);
    bool is_port_open() const { return port_open.load(); }
    int get_baud() const { return static_cast<int>(baudRate.load()); }

    // Reply dispatcher: one received line.
    void proc_line(wxString in_str);
    // A live reading's text: the fault text when da_fault is 0 or more,
    // otherwise the value in out_fmt (whole numbers truncated) and suffix.
    // Kept as the thread's interface; the dispatcher shows the readings
    // through live_reading_text, which this only calls, so a change to a
    // reading's text goes there.
    wxString update_GUI(int da_fault, float da_value, bool is_float, wxString out_fmt, wxString suffix);
    // Whether a reply of this type arrived since its flag was last cleared.
    bool got_msg_type(int type) const;

    // New-unit query: one step; true only in the step that reaches q_DONE.
    bool query_new_unit();
    void query_new_cancel();
    // Clear all eight reply flags, or only written, writing and error.
    void new_unit();
    void new_write();
    // Clears the online flag alone: the next online reply answers a poll
    // queued after this call, and the unit answers in order, so every reply
    // to what was sent before that poll has arrived by then.
    void new_poll();
    // The setup is to be read again: no block counts as read and the three
    // setup flags are down. Call it once the answer to a poll queued after
    // the last request or write has arrived (new_poll), so that only the
    // replies to requests queued after this call count.
    void forget_setup();

    // Setup-write lines ("~EESET=", "~EESET2=", "~EESETD=") written to the
    // port so far. The loop clears the write flags just before it writes
    // one, so a "~WRITTEN" or "~ERROR" counts for a block only when it is
    // raised after this count has passed the block.
    unsigned setup_writes_sent() const { return setup_writes.load(); }

    // Which unit is on the line, and what may be done with it: its
    // connections, the unit the model was read from, the inquiries that
    // compare the one answering now with it, the quiet read and the rules.
    UnitOnLine& unit() { return *on_line; }
    const UnitOnLine& unit() const { return *on_line; }

    // The unit's connections (UnitOnLine): after an open, a unit whose
    // answers the model holds whole (the one the form was read from) is
    // checked first, its version and setup replies compared with the held
    // ones before any is taken, so that the operator's edits stay on the
    // form when the same unit answers; another unit (or the same one with
    // another stored setup) has its answers taken in and the form filled
    // from them.
    unsigned connection() const;
    unsigned identified_connection() const;
    wxString refused_version_line() const;

    // Asks the unit for its version and every setup block of its family
    // again, to be compared with what the model holds (UnitOnLine), before
    // its setup is written or reported. Call it once the unit has answered a
    // poll queued after the last request (queue_round_poll).
    void begin_unit_check();
    // The check has its verdict.
    bool unit_check_answered() const;
    // Ends the check: true when the unit is the one the model holds.
    // Otherwise another unit is on the line: a new connection that is not
    // identified, and the status line names no unit; the model and the form
    // keep what they hold.
    bool end_unit_check();
    // Gives a check up (Cancel): its late answers are dropped.
    void drop_unit_check();
    // The family of the unit whose answers the model holds (none before
    // any): the blocks a check, a quiet read or a request asks it for.
    UnitFamily held_family() const;
    // Asks the unit for every setup block of its family, after a poll, and
    // lets the replies fill the form: a Request. The family's setup flags
    // are down until they come.
    void request_setup();
    // Asks the unit for the setup blocks of its family among `blocks` (bit n
    // for SetupBlock n; all by default) once it is saving nothing and has
    // answered a poll queued after that, and takes the answers into the
    // model without filling the form: after a round that ended with a block
    // out, the model holds what the unit holds while the form keeps the
    // operator's edits.
    void read_setup_quietly(unsigned blocks = ~0u);
    bool quiet_read_pending() const;
    // Shows every field of the form as the model holds it, on the serial
    // thread behind what it has handed over; shown_setups() counts those
    // shown.
    void show_held_setup();
    unsigned shown_setups() const { return held_setups_shown.load(); }
    // Posts `command_id` to the main window behind every accepted version
    // line, so that it checks the unit's software. Set before Run().
    void announce_versions(int command_id) { version_command = command_id; }
    // Logs every line written to the port and received from it, and the
    // port's opening, closing and going. Set before Run().
    void set_traffic_log(std::shared_ptr<TrafficLog> log) { traffic_log = std::move(log); }

    // Line assembly: the bytes of one read, in order.
    void take_input(const char* in_data, std::size_t bytesXfrd);

    // Baud-rate pounding of an open request with a negative rate: one online
    // poll at each rate. False when the operator gave up a port that would
    // not open (the other rates would fail alike).
    bool pound_online(char port, int rate);

    QueryState get_query_state() const { return query_state.load(); }
    // How long the loop may wait before the query has to act by itself (a
    // reply's time-out), in milliseconds; -1 when nothing is timed.
    int next_wait_ms() const;
    const LinkClock& clock() const { return link_clock; }
    // The model the dispatcher fills.
    remcal& model() const { return *da_cal; }
    // Passes of the loop made so far.
    int passes() const { return connect_time.load(); }
    bool is_in_unit_query() const { return in_unit_query.load(); }
    // The new-unit query is still reading the unit on the open port.
    bool identifying() const { return in_unit_query.load() && query_state.load() != q_DONE && is_port_open(); }

    // The online poll: the short query "~?" behind 24 more tildes.
    static const char* const online_poll;

protected:
    // Delete() asks the thread to stop; the read loop watches this too, so
    // a unit flooding the line cannot hold the thread.
    void OnDelete() override
    {
        stop_requested = true;
        comHandle->wake();
    }

private:
    void show(Show target, const wxString& text);
    void show_status(int field, const wxString& text);
    void spy_append(const wxString& text);
    void take_open_request();
    void take_identify_request();
    // The new-unit query has asked for everything: a check of the unit
    // after an open decides here whether the form keeps its edits.
    void unit_query_done();
    // Takes in the answers a check after an open gathered (another unit
    // answered): the form is filled from them.
    void adopt_gathered();
    void take_show_request();
    // Status fields 2 and 3 name the unit the model holds.
    void show_held_identity();
    // Starts the new-unit query from its beginning on the port as it is.
    void start_unit_query();
    // Opens the port as the operator answers each failure: OK tries the
    // same open once more, Cancel gives up. True once open; false when given
    // up (or the thread is stopping), the port closed, as status field 0
    // then says.
    bool open_until_given_up(char port, int rate);
    void read_until_quiet();
    void write_next_queued();
    // Writes the line if the port is open; false when it was closed and
    // nothing was written. A failed write counts as written: it is not
    // tried again.
    bool write_if_open(const wxString& line);
    void show_withdrawn(const wxString& line);
    void port_gone();
    // close_port, the diag page told why its readings stop.
    void close_port_because(const char* live_reason);
    void log_note(const wxString& text);
    // The unit on the line may be another than the one whose setup the
    // model and the form hold: no block counts as read, no field is shown.
    void forget_unit_setup();
    void raise_flag(MessageType type);
    void clear_flags(unsigned mask);
    // The unit last identified reports a fuel block ("~SETUPD=").
    bool unit_has_fuel_block() const;
    void query_ask(QueryState state, const char* request);
    bool timed_out(long long limit_ms) const;
    // The query's part of next_wait_ms.
    int query_wait_ms() const;
    // How long the query waits for the online answer at the rate it polls.
    long long online_wait_now() const;

    LinkDisplay* da_display;
    remcal* da_cal;
    const LinkClock& link_clock;
    std::unique_ptr<ReplyDispatcher> dispatcher;
    std::atomic<int> connect_time{0};

    // Reply flags, indexed by message type. Raised on the GUI thread behind
    // the reply's display changes; a clear voids the raises still on their
    // way, so a reply that came before a clear never shows up after it.
    std::atomic<bool> reply_flags[msg_types];
    std::mutex flag_mutex;
    unsigned flag_clears[msg_types] = {};
    // The online reply seen by this thread since the last clear of all
    // flags: the echo rule must not wait for the GUI thread to raise the
    // flag.
    bool online_seen = false;

    // Used under port_mutex only, except for its wait() and wake().
    std::unique_ptr<SerialPort> comHandle;
    std::atomic<bool> port_open{false};
    wxMutex port_mutex;
    bool in_port_request = false;   // under port_mutex
    bool in_identify_request = false;  // under port_mutex
    bool request_holds_rate = false;   // under port_mutex
    // Open requests registered, and how many of them the loop has carried
    // out to their end (a request replaced before the loop took it counts
    // as carried out with the one that replaced it). Read without the
    // lock, which a write may hold for seconds.
    std::atomic<unsigned> open_requests_made{0};  // raised under port_mutex
    std::atomic<unsigned> open_requests_done{0};
    char port_number = '1';         // under port_mutex
    int request_baud_rate = 0;      // under port_mutex
    char open_port_number = '1';    // port of the open request taken, serial thread only
    std::string own_device;         // use_device's; empty: the COM port's device
    bool rate_held = false;         // hold_rate's
    bool open_rate_held = false;    // the open request taken holds its rate; serial thread only
    bool quick_search = false;      // search_quickly's
    // The round of the baud search (1 the first) and the rate it began at;
    // serial thread only.
    int search_round = 1;
    std::uint32_t search_first_rate = 9600;
    // The open port's name and device, as the traffic log tells its events:
    // "COM3 /dev/ttyUSB0", or the device alone when a program gave it.
    std::string port_in_use;        // under port_mutex

    std::atomic<unsigned> setup_writes{0};
    std::unique_ptr<UnitOnLine> on_line;
    std::atomic<unsigned> held_setups_asked{0};
    std::atomic<unsigned> held_setups_shown{0};

    std::atomic<bool> in_unit_query{false};
    Stopwatch query_time;
    std::atomic<QueryState> query_state{q_ONLINE};

    std::atomic<std::uint32_t> baudRate{9600};
    // The port layer's settings, as status field 4 shows them.
    static constexpr char dataBits = unit_line.data_bits;
    static constexpr char stopBits = unit_line.stop_bits;
    static constexpr char parity = unit_line.parity;

    // Received bytes and line terminators since the thread started; wide
    // enough that a fast line never wraps them.
    long long sin_count = 0;
    long long sline_count = 0;

    std::mutex sout_mutex;
    wxArrayString sout_buf;  // under sout_mutex
    // The loop is writing the oldest queued line, and whether a withdrawal
    // asked for it meanwhile. Under sout_mutex.
    bool writing_oldest = false;
    bool oldest_withdrawn = false;

    wxString line_buffer;  // the line being assembled
    wxString last_input_line;
    const wxString cmd_ONLINE;
    const int Quorvex_NewUnit;
    int version_command = 0;  // 0: nobody is told
    std::shared_ptr<TrafficLog> traffic_log;  // null: nothing is logged
    std::atomic<bool> stop_requested{false};
};
