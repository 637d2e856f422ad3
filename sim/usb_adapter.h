// The cable between the unit and the program: a USB serial adapter whose
// device (a pseudo-terminal) goes away when it is pulled out and comes back,
// under a new name, when it is plugged in again. Optionally a symbolic link
// follows the device, as a udev rule's stable name would. Besides the unit's
// own answers it can carry line faults: random noise, or bytes injected by a
// test, which all reach the program however long that takes.
#pragma once

#include <functional>
#include <memory>
#include <poll.h>
#include <random>
#include <string>

#include "line_control.h"
#include "pty_line.h"
#include "sim_unit.h"

class UsbAdapter {
public:
    // `remark` logs what happens to the cable.
    UsbAdapter(std::string link_path, std::function<void(const std::string&)> remark);
    // Removes the link if it still points at this adapter's device.
    ~UsbAdapter();
    UsbAdapter(const UsbAdapter&) = delete;
    UsbAdapter& operator=(const UsbAdapter&) = delete;

    // A new device, with the link pointed at it; false when the link could
    // not be made (the device is there all the same).
    bool plug_in();
    void pull_out();
    bool plugged_in() const { return line != nullptr; }
    const std::string& device() const;

    // What to wait for on the device at `now`; fd -1 while pulled out.
    pollfd watch(SimClock::time_point now) const;
    // What the program wrote; nothing while pulled out.
    std::string read_available();
    // The speed the program set on its end; 0 while pulled out.
    int line_rate() const;

    // The unit's answers. What the line cannot take now is lost, as on a
    // real cable when the program has its port closed.
    void deliver(const std::string& answers);
    // Moves injected bytes and noise along, as far as the line takes them.
    void carry(SimClock::time_point now);

    // Carries out a line fault ordered at `now`; false when not understood.
    bool apply(const LineFault& fault, SimClock::time_point now);

private:
    const std::string link_path;
    const std::function<void(const std::string&)> remark;
    std::unique_ptr<PtyLine> line;
    bool line_full = false;   // the last answers did not fit
    std::string outbox;       // injected bytes still to go
    SimClock::time_point noise_until{};
    std::mt19937 random{20261215};
};
