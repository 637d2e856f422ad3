// A port that records what the serial thread does with it, in order: the
// opens with their rates, each write with its bytes, drains and closes. For
// what a pseudo-terminal cannot show: a real UART is still sending when a
// write returns. Nothing is ever received.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serial_port.h"

class PortJournal {
public:
    void add(std::string entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> taken;
        taken.swap(entries);
        return taken;
    }

private:
    std::mutex mutex;
    std::vector<std::string> entries;
};

class RecordingPort final : public SerialPort {
public:
    explicit RecordingPort(std::shared_ptr<PortJournal> to) : journal(std::move(to)) {}

    bool open(const std::string& device, OpenFailure* failure) override
    {
        if (refuse_open) {
            *failure = OpenFailure{device, "Permission denied", true};
            journal->add("open refused");
            return false;
        }
        journal->add("open");
        opened = true;
        return true;
    }
    bool configure(int baud) override
    {
        journal->add("configure " + std::to_string(baud));
        return true;
    }
    void discard_input() override {}
    PortIo read(char*, std::size_t, std::size_t* count) override
    {
        *count = 0;
        return PortIo::done;
    }
    PortIo write(const char* data, std::size_t size) override
    {
        journal->add("write " + std::string(data, size));
        return PortIo::done;
    }
    bool drain() override
    {
        journal->add("drain");
        return true;
    }
    void close() override
    {
        if (!opened)
            return;
        journal->add("close");
        opened = false;
    }
    // The next look at the port finds it closed, as though the other thread
    // had closed it that moment.
    bool is_open() const override
    {
        if (closed_by_other_thread.exchange(false) && opened) {
            journal->add("closed by the other thread");
            opened = false;
        }
        return opened;
    }
    void wait(int timeout_ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms < 0 || timeout_ms > 2 ? 2 : timeout_ms));
    }
    void wake() override {}

    // Refuses every open, as a device refuses an account without access.
    std::atomic<bool> refuse_open{false};
    mutable std::atomic<bool> closed_by_other_thread{false};

private:
    std::shared_ptr<PortJournal> journal;
    mutable std::atomic<bool> opened{false};
};
