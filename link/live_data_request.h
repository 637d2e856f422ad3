// Asking the unit for its live data, as Diag does in the window and watch on
// the command line: the online poll, the short query, then "~MASTER2", on
// which the unit streams its five live lines until it is rebooted.
#pragma once

class SerialThread;

void request_live_data(SerialThread& link);
