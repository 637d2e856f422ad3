// The new-unit query: after an open request the thread leads the unit
// through online poll, version and setup blocks by itself, searching for the
// unit's baud rate while it does not answer.
#include <algorithm>

#include "quick_search.h"
#include "remcal.h"
#include "serial.h"

namespace {

constexpr long long reply_wait_ms = 10000;
constexpr long long setupD_wait_ms = 15000;

constexpr unsigned write_flags = (1u << SerialThread::msg_WRITTEN) | (1u << SerialThread::msg_WRITING) |
                                 (1u << SerialThread::msg_ERROR);

}  // namespace

bool SerialThread::query_new_unit()
{
    // Each test sees the state the one before it left, so replies that are
    // already flagged move the query on through several states in one step.
    if (query_state == q_ONLINE) {
        // A quick search counts an answer this thread has read for the rate
        // it was read at, without waiting for its flag: raised on the GUI
        // thread a moment later, the flag could find the search at the next
        // rate already, so short are its waits.
        if (got_msg_type(msg_ONLINE) || (quick_search && online_seen)) {
            query_ask(q_VER, "~VER\r\n");
        } else if (query_time.Time() > online_wait_now()) {
            if (!rate_held && !open_rate_held) {
                const std::uint32_t rate = baudRate;
                baudRate = rate == 1200 ? 9600 : rate / 2;
                if (baudRate == search_first_rate)
                    ++search_round;
                // The reopen drops what came in at the old rate and the line
                // being assembled; an answer the unit sends at its own rate
                // after that reaches the new rate as noise on a real line,
                // never as a reply.
                close_port();
                if (!open_until_given_up(open_port_number, get_baud())) {
                    // The operator gave the port up: the query waits, in its
                    // state, for the next open request.
                    in_unit_query = false;
                    return false;
                }
            }
            getOnline();
            query_time.Start();
        }
    }
    if (query_state == q_VER) {
        if (got_msg_type(msg_VERSION))
            query_ask(q_SETUP, "~SETUP\r\n");
        else if (timed_out(reply_wait_ms))
            query_ask(q_VER, "~VER\r\n");
    }
    if (query_state == q_SETUP) {
        if (got_msg_type(msg_SETUP))
            query_ask(q_SETUP2, "~SETUP2\r\n");
        else if (timed_out(reply_wait_ms))
            query_ask(q_SETUP, "~SETUP\r\n");
    }
    if (query_state == q_SETUP2) {
        if (got_msg_type(msg_SETUP2)) {
            if (!unit_has_fuel_block()) {
                query_state = q_DONE;
                return true;
            }
            query_ask(q_SETUPD, "~SETUPD\r\n");
        } else if (timed_out(reply_wait_ms)) {
            query_ask(q_SETUP2, "~SETUP2\r\n");
        }
    }
    if (query_state == q_SETUPD && unit_has_fuel_block()) {
        if (got_msg_type(msg_SETUPD)) {
            query_state = q_DONE;
            return true;
        }
        if (timed_out(setupD_wait_ms))
            query_ask(q_SETUPD, "~SETUPD\r\n");
    }
    return false;
}

// A request is asked again only while the port is open: with the port
// closed it would only wait in the queue, one more every time-out, and go
// out ahead of the next open's poll, which starts the query again anyway.
bool SerialThread::timed_out(long long limit_ms) const
{
    return query_time.Time() > limit_ms && is_port_open();
}

long long SerialThread::online_wait_now() const
{
    if (!quick_search || rate_held || open_rate_held)
        return online_wait_ms;
    return quick_online_wait_ms(get_baud(), search_round);
}

int SerialThread::next_wait_ms() const
{
    const int unit_wait = on_line->next_wait_ms();
    const int query_wait = query_wait_ms();
    if (unit_wait < 0 || query_wait < 0)
        return unit_wait < 0 ? query_wait : unit_wait;
    return std::min(unit_wait, query_wait);
}

int SerialThread::query_wait_ms() const
{
    if (!in_unit_query)
        return -1;
    if (query_state != q_ONLINE && !is_port_open())
        return -1;
    long long limit = 0;
    switch (query_state.load()) {
    case q_ONLINE: limit = online_wait_now(); break;
    case q_VER:
    case q_SETUP:
    case q_SETUP2: limit = reply_wait_ms; break;
    case q_SETUPD:
        // Only a unit with a fuel block is asked for it; for any other
        // the step does nothing, however long it waits, so nothing is timed
        // until a version line names a family that has one.
        if (!unit_has_fuel_block())
            return -1;
        limit = setupD_wait_ms;
        break;
    case q_DONE: return -1;
    }
    // The query acts once the time is strictly over its limit.
    const long long left = limit + 1 - query_time.Time();
    return static_cast<int>(left < 0 ? 0 : left);
}

// Moves to `state` (or stays in it) with its request on the queue, and
// restarts the wait for the reply.
void SerialThread::query_ask(QueryState state, const char* request)
{
    query_state = state;
    SerialOutAppend(request);
    query_time.Start();
}

bool SerialThread::unit_has_fuel_block() const
{
    wxMutexLocker lock(da_cal->get_mutex());
    return has_fuel_block(da_cal->get_unit_family());
}

void SerialThread::query_new_cancel()
{
    query_state = q_DONE;
    in_unit_query = false;
}

void SerialThread::new_unit()
{
    clear_flags(all_flags);
    online_seen = false;
}

void SerialThread::new_write()
{
    clear_flags(write_flags);
}

void SerialThread::new_poll()
{
    clear_flags(1u << msg_ONLINE);
}

void SerialThread::forget_setup()
{
    clear_flags((1u << msg_SETUP) | (1u << msg_SETUP2) | (1u << msg_SETUPD));
    forget_unit_setup();
}
