// Orders to the unit itself through the control FIFO, beside the line's
// faults, one a line:
//   set FIELD=VALUE...  the unit now stores these values: another unit of
//                       the same software put behind the harness, with no
//                       hang-up the program could see
//   garble COMMAND      the next answer to COMMAND has one digit changed,
//                       as line noise would do to it
#pragma once

#include <string>

class SimUnit;

// False when `order` is no order to the unit; otherwise carried out, and
// `*remark` says what came of it (why it was refused).
bool apply_unit_order(const std::string& order, SimUnit& unit, std::string* remark);
