#include "quick_search.h"

#include <cstring>

#include "serial.h"

namespace {

// Start bit, data bits, parity bit, stop bits (one and a half counted as two).
constexpr int bits_per_character =
    1 + unit_line.data_bits + (unit_line.parity != 0 ? 1 : 0) + (unit_line.stop_bits == 0 ? 1 : 2);

// The shortest answer; a longer one ("~ONLINE" and more) eats into the
// turn-round below.
constexpr char online_answer[] = "~ONLINE\r\n";

// The unit's firmware answers a poll within some tens of milliseconds; on
// our side a USB adapter may hold received bytes for its latency timer (16 ms
// by default) and the command line looks at the reply flags every 20 ms.
// 0.2 s covers all of that with room to spare on a loaded bench PC.
constexpr long long first_turn_round_ms = 200;

}  // namespace

long long quick_online_wait_ms(int baud, int round)
{
    const long long characters =
        static_cast<long long>(std::strlen(SerialThread::online_poll) + std::strlen(online_answer));
    const long long bits = characters * bits_per_character;
    const long long line_ms = (bits * 1000 + baud - 1) / baud;
    long long turn_round = first_turn_round_ms;
    for (int later = 1; later < round && line_ms + turn_round < SerialThread::online_wait_ms; ++later)
        turn_round *= 2;
    const long long wait = line_ms + turn_round;
    return wait < SerialThread::online_wait_ms ? wait : SerialThread::online_wait_ms;
}
