// The unit's end of the line: the master side of a pseudo-terminal whose
// slave device the program opens as its COM port.
#pragma once

#include <string>

class PtyLine {
public:
    PtyLine();  // throws std::runtime_error when no pseudo-terminal is free
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    const std::string& device() const { return slave_path; }
    int fd() const { return master; }

    // The speed in baud the program set on its end; 0 when not a known one.
    int line_rate() const;
    // What the program wrote since the last call (non-blocking).
    std::string read_available();
    // Writes what fits now without blocking; false when not all of it fit.
    bool write_some(const std::string& bytes);
    // Writes from the front of `bytes` what fits now; how many went.
    std::size_t write_available(const std::string& bytes);

private:
    int master = -1;
    // Held open so that the line stays up while the program has its port
    // closed, as a real unit stays powered on the cable.
    int slave = -1;
    std::string slave_path;
};
