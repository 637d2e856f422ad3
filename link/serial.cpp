// The serial thread's life, its loop, the output queue and line assembly.
#include "serial.h"

#include "c_format.h"
#include "remcal.h"
#include "reply_dispatcher.h"
#include "traffic_log.h"

const char* const SerialThread::online_poll = "~~~~~~~~~~~~~~~~~~~~~~~~~?\r\n";

SerialThread::SerialThread(LinkDisplay* display, remcal* cal, int new_unit_id, const LinkClock& clock,
                           std::unique_ptr<SerialPort> port)
    : wxThread(wxTHREAD_JOINABLE),
      da_display(display),
      da_cal(cal),
      link_clock(clock),
      comHandle(std::move(port)),
      on_line(std::make_unique<UnitOnLine>(clock, [this](const wxString& line) { SerialOutAppend(line); })),
      query_time(clock),
      cmd_ONLINE(online_poll),
      Quorvex_NewUnit(new_unit_id)
{
    dispatcher = std::make_unique<ReplyDispatcher>(*cal, *display, *on_line);
    for (std::atomic<bool>& flag : reply_flags)
        flag = false;
    line_buffer.reserve(133);
}

// The port, if still open, is closed quietly with its layer: the display
// may already be gone.
SerialThread::~SerialThread() = default;

void* SerialThread::Entry()
{
    show_status(0, "Start serial thread");
    while (!da_display->is_window_shown()) {
        if (TestDestroy() || stop_requested) {
            close_port();
            return nullptr;
        }
        Sleep(100);
    }
    da_display->post_command(Quorvex_NewUnit);
    while (!(TestDestroy() || stop_requested)) {
        run_pass();
        // Until the next thing to do: bytes from the unit, a queued line, an
        // open or stop request, a raised reply flag, or the query's next
        // time-out. A quiet line costs no processor time.
        comHandle->wait(next_wait_ms());
    }
    close_port();
    return nullptr;
}

void SerialThread::run_pass()
{
    take_open_request();
    take_identify_request();
    take_show_request();
    on_line->tick();
    if (in_unit_query && query_new_unit()) {
        in_unit_query = false;
        unit_query_done();
    }
    ++connect_time;
    read_until_quiet();
}

void SerialThread::take_open_request()
{
    char port;
    int rate;
    bool hold;
    unsigned taken;
    {
        wxMutexLocker lock(port_mutex);
        if (!lock.IsOk() || !in_port_request)
            return;
        in_port_request = false;
        taken = open_requests_made;
        port = port_number;
        rate = request_baud_rate;
        hold = request_holds_rate;
    }
    open_port_number = port;
    // A quick search polls every rate in its first round anyway, and sooner
    // than the pounding would let it start.
    const bool pounded = quick_search || pound_online(port, rate);
    if (rate > 0)
        baudRate = static_cast<std::uint32_t>(rate);
    open_rate_held = hold && rate > 0;
    close_port();
    // A port the pounding could not open has been given up already.
    if (pounded && open_until_given_up(port, get_baud())) {
        // Whatever is plugged in now is identified afresh: the unit of the
        // last open may have been unplugged and another put in its place.
        // A unit the model holds whole is compared with it first, so that
        // the same unit keeps the operator's edits on the form.
        if (!on_line->port_opened()) {
            forget_unit_setup();
            show_status(2, wxEmptyString);
            show_status(3, wxEmptyString);
        }
        // Readings shown from before the open stay old until Diag asks again.
        show(Show::live_stopped, "port reopened");
        start_unit_query();
    } else {
        // The operator gave the port up: the query waits, in its state, for
        // the next open request.
        in_unit_query = false;
    }
    spy_append("// port open request processed");
    open_requests_done = taken;
}

void SerialThread::take_identify_request()
{
    {
        wxMutexLocker lock(port_mutex);
        if (!lock.IsOk() || !in_identify_request)
            return;
        in_identify_request = false;
    }
    if (!is_port_open())
        return;
    on_line->identify_afresh();
    forget_unit_setup();
    show_status(2, wxEmptyString);
    show_status(3, wxEmptyString);
    start_unit_query();
}

void SerialThread::start_unit_query()
{
    new_unit();
    query_state = q_ONLINE;
    search_round = 1;
    search_first_rate = baudRate;
    in_unit_query = true;
    query_time.Start();
    getOnline();
    if (query_new_unit()) {
        in_unit_query = false;
        unit_query_done();
    }
}

void SerialThread::unit_query_done()
{
    if (on_line->checking_after_open()) {
        // Every answer came the same (one that differed twice was taken in).
        on_line->end_inquiry();
        show_status(0, "same unit: form kept");
        // Its software is checked again, as for any version line taken.
        if (version_command != 0)
            da_display->post_command(version_command);
        return;
    }
    if (on_line->adopted())
        show_status(0, "another unit: setup read again");
}

void SerialThread::adopt_gathered()
{
    const std::vector<wxString> lines = on_line->take_gathered();
    forget_unit_setup();
    for (const wxString& line : lines)
        proc_line(line);
}

void SerialThread::RequestIdentify()
{
    wxMutexLocker lock(port_mutex);
    if (!lock.IsOk())
        return;
    in_identify_request = true;
    comHandle->wake();
}

unsigned SerialThread::connection() const
{
    return on_line->connection();
}

unsigned SerialThread::identified_connection() const
{
    return on_line->identified_connection();
}

wxString SerialThread::refused_version_line() const
{
    return on_line->refused_version_line();
}

void SerialThread::begin_unit_check()
{
    on_line->check_unit();
}

bool SerialThread::unit_check_answered() const
{
    return on_line->verdict() != UnitOnLine::Verdict::pending;
}

bool SerialThread::end_unit_check()
{
    const bool same = on_line->verdict() == UnitOnLine::Verdict::same;
    on_line->end_inquiry();
    if (same) {
        show_held_identity();
        return true;
    }
    show_status(0, "another unit on the line");
    show_status(2, wxEmptyString);
    show_status(3, wxEmptyString);
    return false;
}

void SerialThread::show_held_identity()
{
    wxString product;
    wxString software;
    {
        wxMutexLocker lock(da_cal->get_mutex());
        product = "Product: " + da_cal->get_uType();
        software = "Sw:" + da_cal->get_uSWVer() + " " + da_cal->get_uSWDat();
    }
    show_status(2, product);
    show_status(3, software);
}

void SerialThread::drop_unit_check()
{
    on_line->drop_inquiry();
}

UnitFamily SerialThread::held_family() const
{
    return on_line->held_family();
}

void SerialThread::request_setup()
{
    on_line->replies_fill_form();
    unsigned flags = 0;
    for (const SetupBlock block : family_blocks(held_family()))
        flags |= 1u << block_info(block).reply_flag;
    clear_flags(flags);
    getOnline();
    for (const SetupBlock block : family_blocks(held_family()))
        SerialOutAppend(block_info(block).request);
}

void SerialThread::read_setup_quietly(unsigned blocks)
{
    unsigned family = 0;
    for (const SetupBlock block : family_blocks(held_family()))
        family |= 1u << block;
    on_line->read_quietly(blocks & family);
}

bool SerialThread::quiet_read_pending() const
{
    return on_line->quiet_read_pending();
}

void SerialThread::show_held_setup()
{
    ++held_setups_asked;
    comHandle->wake();
}

void SerialThread::take_show_request()
{
    const unsigned asked = held_setups_asked.load();
    if (asked == held_setups_shown.load())
        return;
    dispatcher->show_held_setup();
    held_setups_shown = asked;
}

bool SerialThread::is_open_request_pending() const
{
    return open_requests_done.load() != open_requests_made.load();
}

bool SerialThread::pound_online(char port, int rate)
{
    if (rate >= 0)
        return true;
    static const int rates[] = {9600, 4800, 2400, 1200};
    for (int pound_rate : rates) {
        close_port();
        if (!open_until_given_up(port, pound_rate))
            return false;
        // Written directly, not queued: the raw-traffic page does not show it.
        wxString poll(cmd_ONLINE);
        write_line(&poll);
    }
    return true;
}

void SerialThread::read_until_quiet()
{
    char in_data[1024];
    bool check_input = true;
    while (check_input && is_port_open() && !stop_requested) {
        write_next_queued();

        // The window is far behind (the unit floods the line): let it catch
        // up before taking in more.
        while (!stop_requested && !da_display->wait_for_room(100)) {
        }

        std::size_t bytesXfrd = 0;
        PortIo result;
        {
            wxMutexLocker lock(port_mutex);
            if (!comHandle->is_open())
                break;
            result = comHandle->read(in_data, sizeof in_data, &bytesXfrd);
        }
        if (result == PortIo::device_gone) {
            port_gone();
            break;
        }
        if (bytesXfrd == 0) {
            check_input = false;
            continue;
        }
        take_input(in_data, bytesXfrd);
    }
}

void SerialThread::take_input(const char* in_data, std::size_t bytesXfrd)
{
    sin_count += static_cast<long long>(bytesXfrd);
    show_status(1, c_format("%lld:%lld", sline_count, sin_count));
    for (std::size_t i = 0; i < bytesXfrd; ++i) {
        const unsigned char byte = static_cast<unsigned char>(in_data[i]);
        if (byte != 10 && byte != 13 && byte != 0xA8) {
            // One character per byte, whatever its value, so that the
            // parsers' positions are byte positions.
            line_buffer.append(wxUniChar(static_cast<unsigned int>(byte)));
            continue;
        }
        ++sline_count;
        // The empty line between a CR and its LF is no line of the unit's.
        if (traffic_log && !line_buffer.empty())
            traffic_log->received(line_buffer);
        if (online_seen) {
            spy_append(line_buffer);
            last_input_line = line_buffer;
        }
        proc_line(line_buffer);
        line_buffer.clear();
    }
}

void SerialThread::RequestOpen(char in_port, int in_rate, bool hold_rate)
{
    wxMutexLocker lock(port_mutex);
    if (!lock.IsOk())
        return;
    in_port_request = true;
    request_holds_rate = hold_rate;
    ++open_requests_made;
    request_baud_rate = in_rate;
    port_number = in_port;
    spy_append(c_format("// open port %c %d request registered", in_port, in_rate));
    comHandle->wake();
}

void SerialThread::SerialOutAppend(wxString da_string)
{
    if (da_string == cmd_ONLINE)
        on_line->poll_queued();
    // Echoed under the queue's lock, so that the raw-traffic page shows
    // lines in the order they were queued, whichever thread queued them.
    std::lock_guard<std::mutex> lock(sout_mutex);
    sout_buf.Add(da_string);
    spy_append(da_string);
    comHandle->wake();
}

wxString* SerialThread::SerialOutNext()
{
    std::lock_guard<std::mutex> lock(sout_mutex);
    if (sout_buf.IsEmpty() || writing_oldest)
        return nullptr;
    auto* line = new wxString(sout_buf[0]);
    sout_buf.RemoveAt(0);
    return line;
}

// The oldest line stays queued while it is written, so that a port closed
// meanwhile (by the operator, or an adapter pulled out) keeps it for the
// next open instead of losing it.
void SerialThread::write_next_queued()
{
    wxString line;
    {
        std::lock_guard<std::mutex> lock(sout_mutex);
        if (sout_buf.IsEmpty())
            return;
        line = sout_buf[0];
        writing_oldest = true;
        oldest_withdrawn = false;
    }
    const bool setup_write = line.StartsWith("~EESET");
    if (setup_write)
        new_write();
    const bool written = write_if_open(line);
    if (setup_write && written) {
        // The unit is saving it before the round sees it out.
        on_line->write_sent();
        ++setup_writes;
    }
    // A unit told to reboot sends no live line until asked again.
    if (written && line.StartsWith("~REBOOT"))
        show(Show::live_stopped, "Reboot sent");
    bool withdrawn;
    {
        std::lock_guard<std::mutex> lock(sout_mutex);
        withdrawn = oldest_withdrawn && !written;
        if (written || oldest_withdrawn)
            sout_buf.RemoveAt(0);
        writing_oldest = false;
        oldest_withdrawn = false;
    }
    if (withdrawn)
        show_withdrawn(line);
}

bool SerialThread::withdraw_line(const wxString& line)
{
    {
        std::lock_guard<std::mutex> lock(sout_mutex);
        // The line being written is the oldest copy; the loop, which knows
        // whether it went out, takes it back only if it did not.
        if (writing_oldest && !oldest_withdrawn && sout_buf[0] == line) {
            oldest_withdrawn = true;
            return false;
        }
        const int at = sout_buf.Index(line);
        if (at == wxNOT_FOUND)
            return false;
        sout_buf.RemoveAt(static_cast<std::size_t>(at));
    }
    show_withdrawn(line);
    return true;
}

void SerialThread::show_withdrawn(const wxString& line)
{
    wxString command(line);
    command.Trim();
    spy_append("// not sent, withdrawn: " + command);
}

void SerialThread::getOnline()
{
    if (is_port_open())
        SerialOutAppend(cmd_ONLINE);
}

void SerialThread::show(Show target, const wxString& text)
{
    da_display->show(DisplayChange{target, text, 0});
}

void SerialThread::show_status(int field, const wxString& text)
{
    da_display->show(DisplayChange{Show::status_text, text, field});
}

void SerialThread::spy_append(const wxString& text)
{
    show(Show::spy_append, text);
}
