/*
 * The handler leaves a number in one variable, which other code polls; no other work happens in
 * signal context.
 */
#include "stop_signals.h"

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;

void note_signal(int number)
{
    caught = number;
}

}  // namespace

void catch_stop_signals()
{
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        sigaction(number, nullptr, &before);
        if (before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        // Restartable system calls resume after a caught signal instead of failing with EINTR, so
        // the stop shows only when polled.
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

int stop_signal_caught()
{
    return caught;
}

const char* stop_signal_name(int number)
{
    return strsignal(number);
}
