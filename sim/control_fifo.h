// The simulated unit's control FIFO: line faults ordered by a test (or a
// curious technician), one a line (see line_control.h).
#pragma once

#include <string>
#include <vector>

class ControlFifo {
public:
    ControlFifo() = default;
    // Closes the FIFO and removes it.
    ~ControlFifo();
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;

    // Makes the FIFO at `path` afresh; only an earlier FIFO is replaced.
    // False, with the reason on standard error, when it cannot be made.
    bool open(const std::string& path);
    // -1 when none was asked for.
    int fd() const { return fifo; }

    // The whole lines written since the last call.
    std::vector<std::string> take_orders();

private:
    std::string fifo_path;
    int fifo = -1;
    std::string partial;  // the start of a line still being written
};
