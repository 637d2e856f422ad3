// A scripted unit answering on its own thread, as a real unit does while
// the window's GUI thread waits in a progress dialog.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "scripted_unit.h"

class UnitServer {
public:
    UnitServer() = default;
    ~UnitServer() { stop(); }
    UnitServer(const UnitServer&) = delete;
    UnitServer& operator=(const UnitServer&) = delete;

    void start()
    {
        running = true;
        server = std::thread([this] {
            while (running) {
                {
                    std::lock_guard<std::mutex> lock(unit_mutex);
                    unit.serve();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }

    void stop()
    {
        running = false;
        if (server.joinable())
            server.join();
    }

    // Runs `f` on the unit while the server leaves it alone.
    template <typename F>
    auto with(F f)
    {
        std::lock_guard<std::mutex> lock(unit_mutex);
        return f(unit);
    }

    std::vector<std::string> commands()
    {
        return with([](ScriptedUnit& u) { return u.commands(); });
    }

    void send(const std::string& line)
    {
        with([&](ScriptedUnit& u) { u.line().send(line + "\r\n"); });
    }

private:
    ScriptedUnit unit;
    std::mutex unit_mutex;
    std::thread server;
    std::atomic<bool> running{false};
};
