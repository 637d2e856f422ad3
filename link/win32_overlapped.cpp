/*
 * Carries one overlapped operation from its start to a result within a deadline. The caller passes
 * what start() returns to a read or write call, then hands that call's result straight to finish,
 * since the thread's last error tells a pending operation from a failed one. While waiting, finish
 * probes the device through queue_state and ends a stuck operation through cancel, which may swap
 * the caller's record for a new one.
 */
#include "win32_overlapped.h"

#include <algorithm>

namespace overlapped {

namespace {

// The errors an operation ends with when its device has gone: a USB adapter
// pulled out (its driver fails the call or cancels what was pending), or
// under Wine the pseudo-terminal behind the port closed.
bool removal_error(DWORD error)
{
    switch (error) {
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_BROKEN_PIPE:
    case ERROR_OPERATION_ABORTED:
        return true;
    default:
        return false;
    }
}

}  // namespace

IoRecord::~IoRecord()
{
    if (done != nullptr)
        CloseHandle(done);
}

OVERLAPPED* IoRecord::start()
{
    overlapped = OVERLAPPED{};
    overlapped.hEvent = done;
    events = 0;
    ResetEvent(done);
    return &overlapped;
}

bool queue_state(HANDLE device, COMSTAT* held)
{
    DWORD line_errors = 0;
    COMSTAT ignored{};
    return ClearCommError(device, &line_errors, held != nullptr ? held : &ignored) != 0;
}

PortIo failure_of(HANDLE device, DWORD error)
{
    // A listed error settles it without a probe; any other counts as removal only if the device no
    // longer answers.
    return removal_error(error) || !queue_state(device, nullptr) ? PortIo::device_gone : PortIo::failed;
}

bool cancel(HANDLE device, std::unique_ptr<IoRecord>& record)
{
    CancelIoEx(device, &record->overlapped);
    if (WaitForSingleObject(record->done, cancel_limit_ms) == WAIT_OBJECT_0)
        return true;
    // Deliberately leaked, event handle included: freeing it would let a late completion write
    // into reused memory.
    static_cast<void>(record.release());
    record = std::make_unique<IoRecord>();
    return false;
}

DWORD ms_until(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

PortIo finish(HANDLE device, std::unique_ptr<IoRecord>& record, BOOL started, Clock::time_point deadline,
              DWORD* moved)
{
    *moved = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING)
            return failure_of(device, error);
        // With 600 ms left and prompt probes, the waits are 250, 250 and about 100 ms.
        while (WaitForSingleObject(record->done, std::min(check_slice_ms, ms_until(deadline))) != WAIT_OBJECT_0) {
            const bool gone = !queue_state(device, nullptr);
            if (gone || Clock::now() >= deadline) {
                IoRecord* const cancelled = record.get();
                // Bytes moved before the cancel still count; if the cancel times out, *moved stays
                // 0.
                if (cancel(device, record))
                    GetOverlappedResult(device, &cancelled->overlapped, moved, FALSE);
                return gone ? PortIo::device_gone : PortIo::failed;
            }
        }
    }
    if (!GetOverlappedResult(device, &record->overlapped, moved, FALSE))
        return failure_of(device, GetLastError());
    return PortIo::done;
}

}  // namespace overlapped
