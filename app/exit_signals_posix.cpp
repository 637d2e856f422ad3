#include "exit_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <wx/evtloopsrc.h>

namespace {

// The pipe's ends, -1 until the signals are caught; then open until the
// process ends, as the handler may write at any moment.
int signal_pipe_read = -1;
int signal_pipe_write = -1;

const int exit_signals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void note_signal(int number)
{
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds enough signals to end the program.
    [[maybe_unused]] const ssize_t wrote = write(signal_pipe_write, &byte, 1);
    errno = saved_errno;
}

}  // namespace

void catch_exit_signals()
{
    if (signal_pipe_write >= 0)
        return;
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::fprintf(stderr, "quorvex: no pipe for signals (%s); a signal ends the program at once\n",
                     std::strerror(errno));
        return;
    }
    signal_pipe_read = ends[0];
    signal_pipe_write = ends[1];
    struct sigaction catching {};
    catching.sa_handler = note_signal;
    sigemptyset(&catching.sa_mask);
    catching.sa_flags = SA_RESTART;
    for (const int number : exit_signals) {
        struct sigaction before {};
        sigaction(number, nullptr, &before);
        // Whoever started the program asked for it to outlive this signal.
        if (before.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &catching, nullptr);
    }
}

const char* exit_signal_name(int number)
{
    return strsignal(number);
}

// The pipe's read end, watched by whichever event loop runs.
struct ExitSignalWatch::Platform final : public wxEventLoopSourceHandler {
    explicit Platform(std::function<void(int)> on_signal) : handle(std::move(on_signal))
    {
        if (signal_pipe_read >= 0)
            source = wxEventLoopBase::AddSourceForFD(signal_pipe_read, this, wxEVENT_SOURCE_INPUT);
    }
    ~Platform() override { delete source; }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    void OnReadWaiting() override
    {
        unsigned char caught[16];
        ssize_t count;
        while ((count = read(signal_pipe_read, caught, sizeof caught)) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                handle(caught[i]);
        }
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

    std::function<void(int)> handle;
    wxEventLoopSource* source = nullptr;
};

ExitSignalWatch::ExitSignalWatch(std::function<void(int)> on_signal)
    : platform(std::make_unique<Platform>(std::move(on_signal)))
{
}

ExitSignalWatch::~ExitSignalWatch() = default;
