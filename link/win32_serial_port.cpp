#include "win32_serial_port.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

using overlapped::cancel;
using overlapped::cancel_limit_ms;
using overlapped::check_slice_ms;
using overlapped::Clock;
using overlapped::finish;
using overlapped::IoRecord;
using overlapped::ms_until;
using overlapped::queue_state;

namespace {

// How often a wait looks for bytes when the driver cannot wait for them.
constexpr DWORD poll_ms = 10;
// A 16550's transmitter FIFO: the driver counts these bytes as sent while
// the UART still has them to shift out.
constexpr DWORD uart_fifo_bytes = 16;

const char* const in_use = "in use by another program";

std::string system_text(DWORD error)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    // "The system cannot find the file specified.\r\n", as a reason reads
    // on Linux: no line end, no full stop.
    while (!reason.empty() && (std::isspace(static_cast<unsigned char>(reason.back())) || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

std::string open_failure_reason(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:  // a serial driver's answer while a program holds the port
        return in_use;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:  // an adapter saved by its device instance, not plugged in
        return "no such port";
    default:
        return system_text(error);
    }
}

// Windows' serial drivers refuse a second open of a port. Wine maps a COM
// port to a Unix terminal and lets any number of programs open it: there a
// named object for each device keeps a second QUORVEX off the port. Null
// when another program holds the device's object.
HANDLE claim_device(const std::string& device, bool* held_elsewhere)
{
    std::string name = "Local\\quorvex-port-";
    const std::string local_prefix = "\\\\.\\";
    for (std::size_t at = device.rfind(local_prefix, 0) == 0 ? local_prefix.size() : 0; at < device.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(device[at]);
        name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    }
    const HANDLE claim = CreateMutexA(nullptr, FALSE, name.c_str());
    *held_elsewhere = claim != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (*held_elsewhere) {
        CloseHandle(claim);
        return nullptr;
    }
    return claim;  // null too when no object could be made: the driver alone guards the port then
}

static_assert(unit_line.data_bits == 8 && unit_line.parity == NOPARITY && unit_line.stop_bits == ONESTOPBIT,
              "the DCB takes the unit line's codes as they are");

// The unit's line: raw 8N1 bytes, no flow control of any kind, DTR and RTS
// raised while the port is open, no byte replaced or dropped. Fields not
// named keep the driver's values.
void make_unit_line(DCB* line, DWORD baud)
{
    line->BaudRate = baud;
    line->ByteSize = static_cast<BYTE>(unit_line.data_bits);
    line->Parity = static_cast<BYTE>(unit_line.parity);
    line->StopBits = static_cast<BYTE>(unit_line.stop_bits);
    line->fBinary = TRUE;
    line->fParity = FALSE;
    line->fOutxCtsFlow = FALSE;
    line->fOutxDsrFlow = FALSE;
    line->fDtrControl = DTR_CONTROL_ENABLE;
    line->fDsrSensitivity = FALSE;
    line->fTXContinueOnXoff = TRUE;
    line->fOutX = FALSE;
    line->fInX = FALSE;
    line->fErrorChar = FALSE;
    line->fNull = FALSE;
    line->fRtsControl = RTS_CONTROL_ENABLE;
    line->fAbortOnError = FALSE;
    line->XonChar = 0x11;
    line->XoffChar = 0x13;
    line->EofChar = 0;
}

// SetCommState succeeds on some drivers that quietly keep another rate.
bool is_unit_line(const DCB& line, DWORD baud)
{
    return line.BaudRate == baud && line.ByteSize == unit_line.data_bits && line.Parity == unit_line.parity &&
           line.StopBits == unit_line.stop_bits && !line.fOutxCtsFlow && !line.fOutxDsrFlow && !line.fOutX &&
           !line.fInX && line.fRtsControl != RTS_CONTROL_HANDSHAKE;
}

// Reads return at once with what has arrived; a write may take its budget.
COMMTIMEOUTS unit_timeouts(const WriteBudget& budget)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(budget.ms_per_byte);
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(budget.ms_constant);
    return timeouts;
}


}  // namespace

std::unique_ptr<SerialPort> make_serial_port()
{
    return std::make_unique<Win32SerialPort>();
}

Win32SerialPort::Win32SerialPort(WriteBudget budget)
    : write_budget(budget),
      wake_event(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      read_op(std::make_unique<IoRecord>()),
      write_op(std::make_unique<IoRecord>()),
      event_op(std::make_unique<IoRecord>())
{
}

Win32SerialPort::~Win32SerialPort()
{
    close();
    if (wake_event != nullptr)
        CloseHandle(wake_event);
}

bool Win32SerialPort::open(const std::string& name, OpenFailure* failure)
{
    close();
    *failure = OpenFailure{name, std::string(), false};
    if (wake_event == nullptr || read_op->done == nullptr || write_op->done == nullptr || event_op->done == nullptr) {
        failure->reason = system_text(ERROR_NO_SYSTEM_RESOURCES);
        return false;
    }
    const HANDLE opened = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        failure->reason = open_failure_reason(GetLastError());
        return false;
    }
    bool held_elsewhere = false;
    const HANDLE claimed = claim_device(name, &held_elsewhere);
    if (held_elsewhere) {
        failure->reason = in_use;
        CloseHandle(opened);
        return false;
    }
    DCB line{};
    line.DCBlength = sizeof line;
    COMMTIMEOUTS timeouts{};
    if (!GetCommState(opened, &line) || !GetCommTimeouts(opened, &timeouts)) {
        failure->reason = "not a serial port (" + system_text(GetLastError()) + ")";
        if (claimed != nullptr)
            CloseHandle(claimed);
        CloseHandle(opened);
        return false;
    }
    SetCommMask(opened, EV_RXCHAR | EV_ERR);
    std::lock_guard<std::mutex> lock(wait_guard);
    line_before = line;
    timeouts_before = timeouts;
    line_baud = line.BaudRate;
    sent_since_drain = false;
    claim = claimed;
    events_work = true;
    device = opened;
    return true;
}

bool Win32SerialPort::configure(int baud)
{
    const HANDLE port = device;
    DCB current{};
    current.DCBlength = sizeof current;
    if (port == INVALID_HANDLE_VALUE || baud <= 0 || !GetCommState(port, &current))
        return false;
    const DWORD rate = static_cast<DWORD>(baud);
    DCB line = current;
    make_unit_line(&line, rate);
    DCB applied{};
    applied.DCBlength = sizeof applied;
    COMMTIMEOUTS timeouts = unit_timeouts(write_budget);
    if (!SetCommState(port, &line) || !GetCommState(port, &applied) || !is_unit_line(applied, rate) ||
        !SetCommTimeouts(port, &timeouts)) {
        SetCommState(port, &current);
        return false;
    }
    line_baud = rate;
    return true;
}

void Win32SerialPort::discard_input()
{
    const HANDLE port = device;
    if (port != INVALID_HANDLE_VALUE)
        PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR);
}

PortIo Win32SerialPort::read(char* buffer, std::size_t size, std::size_t* count)
{
    *count = 0;
    const HANDLE port = device;
    if (port == INVALID_HANDLE_VALUE)
        return PortIo::failed;
    COMSTAT held{};
    if (!queue_state(port, &held))
        return PortIo::device_gone;
    // Only what has arrived is asked for: Wine's driver keeps a read of more
    // pending, whatever the time-outs say.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, held.cbInQue));
    if (wanted == 0)
        return PortIo::done;
    DWORD got = 0;
    const BOOL started = ReadFile(port, buffer, wanted, nullptr, read_op->start());
    const auto deadline = Clock::now() + std::chrono::milliseconds(cancel_limit_ms);
    const PortIo result = finish(port, read_op, started, deadline, &got);
    *count = got;
    return result;
}

PortIo Win32SerialPort::write(const char* data, std::size_t size)
{
    const HANDLE port = device;
    if (port == INVALID_HANDLE_VALUE || size > MAXDWORD)
        return PortIo::failed;
    // A write to a device that has gone may never end (Wine's does not).
    if (!queue_state(port, nullptr))
        return PortIo::device_gone;
    if (size == 0)
        return PortIo::done;
    const auto deadline = Clock::now() + write_budget.for_bytes(size);
    DWORD wrote = 0;
    const BOOL started = WriteFile(port, data, static_cast<DWORD>(size), nullptr, write_op->start());
    const PortIo result = finish(port, write_op, started, deadline, &wrote);
    sent_since_drain = sent_since_drain || wrote > 0;
    if (result != PortIo::done)
        return result;
    // The driver's own write time-out ends a write with the bytes it got out.
    return wrote == size ? PortIo::done : PortIo::failed;
}

// FlushFileBuffers waits for the same thing, the driver's queue to empty,
// but with no time limit, and some USB adapters' drivers never end it once
// the adapter has gone. So the queue is watched emptying instead, within
// the write budget for what it holds.
bool Win32SerialPort::drain()
{
    const HANDLE port = device;
    if (port == INVALID_HANDLE_VALUE)
        return true;
    COMSTAT held{};
    if (!queue_state(port, &held))
        return false;
    const auto deadline = Clock::now() + write_budget.for_bytes(held.cbOutQue);
    while (held.cbOutQue > 0) {
        if (Clock::now() >= deadline) {
            PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);
            return false;
        }
        Sleep(2);
        if (!queue_state(port, &held))
            return false;
    }
    // The driver's queue is empty once the UART has the last bytes; they
    // leave at the line's rate, ten bits each.
    if (sent_since_drain && line_baud > 0)
        Sleep(uart_fifo_bytes * 10 * 1000 / line_baud + 1);
    sent_since_drain = false;
    return true;
}

void Win32SerialPort::close()
{
    {
        std::lock_guard<std::mutex> lock(wait_guard);
        const HANDLE port = device.exchange(INVALID_HANDLE_VALUE);
        if (port == INVALID_HANDLE_VALUE)
            return;
        // Best effort: a device that has gone accepts none of these.
        SetCommState(port, &line_before);
        SetCommTimeouts(port, &timeouts_before);
        if (event_wait_pending)
            cancel(port, event_op);
        event_wait_pending = false;
        CloseHandle(port);
        if (claim != nullptr)
            CloseHandle(claim);
        claim = nullptr;
    }
    wake();
}

void Win32SerialPort::wake()
{
    if (wake_event != nullptr)
        SetEvent(wake_event);
}

// Under wait_guard: whether bytes are there or the device has gone (ready),
// or else what to wait on. Starts an event wait when none is pending.
Win32SerialPort::Watch Win32SerialPort::look_at_device()
{
    const HANDLE port = device;
    COMSTAT held{};
    if (!queue_state(port, &held) || held.cbInQue > 0)
        return Watch::ready;
    if (event_wait_pending)
        return Watch::wait_for_event;
    if (!events_work)
        return Watch::poll;
    const BOOL ended = WaitCommEvent(port, &event_op->events, event_op->start());
    if (ended && event_op->events != 0)
        return Watch::ready;
    if (!ended && GetLastError() == ERROR_IO_PENDING) {
        event_wait_pending = true;
        return Watch::wait_for_event;
    }
    events_work = false;
    return Watch::poll;
}

// Under wait_guard, once the pending event wait's event is set: whether an
// event ended it (a byte or a line error). A wait ended otherwise, the
// device still there, shows that the driver cannot wait for events.
bool Win32SerialPort::event_wait_ended()
{
    const HANDLE port = device;
    if (!event_wait_pending || port == INVALID_HANDLE_VALUE)
        return false;  // the close ended it
    event_wait_pending = false;
    DWORD unused = 0;
    if (GetOverlappedResult(port, &event_op->overlapped, &unused, FALSE) && event_op->events != 0)
        return true;
    events_work = false;
    return false;
}

// A wait does not hold the port's lock, so close() may run meanwhile on the
// other thread: wait_guard keeps the handle and the pending event wait
// consistent, and close()'s wake() ends the wait.
void Win32SerialPort::wait(int timeout_ms)
{
    if (wake_event == nullptr) {
        Sleep(timeout_ms < 0 || timeout_ms > 3 ? 3 : static_cast<DWORD>(timeout_ms));
        return;
    }
    const bool forever = timeout_ms < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
    for (;;) {
        HANDLE watched[2] = {wake_event, nullptr};
        DWORD count = 1;
        DWORD limit = forever ? INFINITE : ms_until(deadline);
        {
            std::lock_guard<std::mutex> lock(wait_guard);
            if (device.load() != INVALID_HANDLE_VALUE) {
                switch (look_at_device()) {
                case Watch::ready:
                    return;
                case Watch::wait_for_event:
                    watched[count++] = event_op->done;
                    limit = std::min(limit, check_slice_ms);
                    break;
                case Watch::poll:
                    limit = std::min(limit, poll_ms);
                    break;
                }
            }
        }
        const DWORD woke = WaitForMultipleObjects(count, watched, FALSE, limit);
        if (woke == WAIT_OBJECT_0)
            return;
        if (woke == WAIT_OBJECT_0 + 1) {
            std::lock_guard<std::mutex> lock(wait_guard);
            if (event_wait_ended())
                return;
        }
        if (woke == WAIT_FAILED)
            Sleep(std::min(limit, poll_ms));
        if (!forever && Clock::now() >= deadline)
            return;
    }
}
