// How long the command line's search for the unit's rate waits at each rate
// (SerialThread::search_quickly): about as long as the line needs there, not
// the window's 8 s.
#pragma once

// The wait for the answer to the online poll at `baud`, in round `round` of
// the search (1 for the first), in milliseconds: the poll and the answer
// "~ONLINE\r\n" on the line at that rate, plus the unit's turn-round, which
// doubles each round, so that a unit slower to answer is caught later. Never
// more than the window's wait at a rate.
long long quick_online_wait_ms(int baud, int round);
