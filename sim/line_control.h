// Faults of the line between the program and the unit, ordered by a test (or
// a curious technician) through the simulated unit's control FIFO, one a line:
//   unplug            the USB adapter is pulled out: the device goes away
//   plug              it is plugged back in: a new device, the link follows
//   noise SECONDS     random bytes, as fast as the line takes them
//   fill COUNT CHAR   COUNT bytes CHAR with no line end, none of them lost
//   send TEXT         TEXT as it is, escapes \r \n \\ and \xNN decoded
#pragma once

#include <string>

struct LineFault {
    enum Kind { unknown, unplug, plug, noise, send } kind = unknown;
    double seconds = 0;  // noise
    std::string bytes;   // send and fill
};

LineFault parse_line_fault(const std::string& line);

// TEXT with \r, \n, \\ and \xNN decoded; anything else kept as it is.
std::string decode_escapes(const std::string& text);
