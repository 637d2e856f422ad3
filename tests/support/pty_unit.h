// The far end of a serial line for tests: a real pseudo-terminal pair whose
// slave device the program opens as its COM port, while the test reads and
// writes the master side and sees the line speed the program set.
#pragma once

#include <string>

class PtyUnit {
public:
    PtyUnit();
    ~PtyUnit();
    PtyUnit(const PtyUnit&) = delete;
    PtyUnit& operator=(const PtyUnit&) = delete;

    // The slave device, e.g. /dev/pts/3.
    const std::string& device() const { return slave_path; }
    // Points COM port `digit` at this device (QUORVEX_COM<digit>).
    void point_com(char digit) const;

    // The line speed in baud the program set on the device; 0 if unknown.
    int line_rate() const;
    // The device's settings as the program left them.
    bool line_is_canonical() const;

    void send(const std::string& bytes);
    // Writes what fits now; the count written.
    std::size_t try_send(const std::string& bytes);
    // Everything the program wrote since the last call.
    std::string take_received();

    // As if the adapter were pulled out: the program's port hangs up.
    void close_master();

private:
    int master = -1;
    std::string slave_path;
};

// Takes the first complete command line off the front of *received and
// returns it without its "\r\n"; empty while no line is complete.
std::string next_command(std::string* received);
