// The port layer on Windows: a COM port driven with the Win32
// communications calls and overlapped I/O.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "serial_port.h"
#include "win32_overlapped.h"
#include "write_budget.h"

class Win32SerialPort final : public SerialPort {
public:
    explicit Win32SerialPort(WriteBudget budget = WriteBudget());
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    bool open(const std::string& device, OpenFailure* failure) override;
    bool configure(int baud) override;
    void discard_input() override;
    PortIo read(char* buffer, std::size_t size, std::size_t* count) override;
    PortIo write(const char* data, std::size_t size) override;
    bool drain() override;
    void close() override;
    bool is_open() const override { return device.load() != INVALID_HANDLE_VALUE; }
    void wait(int timeout_ms) override;
    void wake() override;

private:
    // What one look at the device during a wait found.
    enum class Watch { ready, wait_for_event, poll };
    Watch look_at_device();
    bool event_wait_ended();

    const WriteBudget write_budget;
    // Atomic because wait() reads it while the other thread may close.
    std::atomic<HANDLE> device{INVALID_HANDLE_VALUE};
    // Keeps other programs off the device where the system does not (Wine).
    HANDLE claim = nullptr;
    // Auto-reset: a wake() stays set until a wait takes it.
    HANDLE wake_event = nullptr;
    DCB line_before{};
    COMMTIMEOUTS timeouts_before{};
    DWORD line_baud = 0;
    bool sent_since_drain = false;

    std::unique_ptr<overlapped::IoRecord> read_op;
    std::unique_ptr<overlapped::IoRecord> write_op;

    // Between wait() and a close() on the other thread: the device handle's
    // change and the pending event wait, never held while blocking.
    std::mutex wait_guard;
    std::unique_ptr<overlapped::IoRecord> event_op;
    bool event_wait_pending = false;
    // False once the driver ended an event wait without an event (Wine's
    // ports on pseudo-terminals do at once): waits then poll the device.
    bool events_work = true;
};
