// Overlapped operations on a COM port, each bounded in time and ended once
// the device goes away: the Win32 port layer's reads, writes and event
// waits.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <memory>

#include "serial_port.h"

namespace overlapped {

using Clock = std::chrono::steady_clock;

// How often a pending operation's device is looked at again: some drivers
// never end a pending operation when their adapter is pulled out.
inline constexpr DWORD check_slice_ms = 250;
// How long a cancelled operation may take to end.
inline constexpr DWORD cancel_limit_ms = 1000;

// One operation: its record, the event its end sets, and the event mask a
// WaitCommEvent writes when it ends.
struct IoRecord {
    OVERLAPPED overlapped{};
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD events = 0;

    IoRecord() = default;
    ~IoRecord();
    IoRecord(const IoRecord&) = delete;
    IoRecord& operator=(const IoRecord&) = delete;

    // The record for a new operation, its event reset.
    OVERLAPPED* start();
};

// What the driver still holds each way; false once the device no longer
// answers, which is how a pulled-out adapter shows on every driver.
bool queue_state(HANDLE device, COMSTAT* held);

// What a failed call or operation means: device_gone for the errors a
// removed device gives, or when the device no longer answers.
PortIo failure_of(HANDLE device, DWORD error);

// Cancels the operation `record` holds and waits for its end. A record
// whose operation does not end in time is never freed, since its driver may
// still write into it; a fresh one takes its place. False then.
bool cancel(HANDLE device, std::unique_ptr<IoRecord>& record);

DWORD ms_until(Clock::time_point deadline);

// Waits for the operation `record` holds, which `started` reports on, until
// `deadline`; *moved is the bytes it moved. The device is looked at every
// slice, and an operation still pending at the deadline or once the device
// has gone is cancelled.
PortIo finish(HANDLE device, std::unique_ptr<IoRecord>& record, BOOL started, Clock::time_point deadline,
              DWORD* moved);

}  // namespace overlapped
