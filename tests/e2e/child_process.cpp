/*
 * Starts programs with posix_spawn and collects their exit status or their output. The
 * ChildProcess constructor and run_and_read each prepare file actions that redirect the child's
 * streams, then pass them to spawn, which sets up environment and signals and throws if the start
 * fails. A ChildProcess keeps the pid and, once wait_exit has reaped the child, its status;
 * running, terminate and the destructor depend on that status, where -1 means not reaped yet.
 * run_and_read drains a pipe until end of file or its deadline, then reaps the child itself.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The pointers lead into the strings of `texts`, which must therefore outlive the result and stay
// unchanged. The null at the end is how exec finds the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra_env,
            posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> args = argv;
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // An inherited variable that extra_env also names is left out, so the child never sees two
        // values for it: with HOME in extra_env, "HOME=/root" is cut at the '=' and dropped here,
        // and the new value is added below.
        if (extra_env.count(text.substr(0, text.find('='))) == 0)
            env.push_back(text);
    }
    for (const auto& [name, value] : extra_env)
        env.push_back(name + "=" + value);
    std::vector<char*> arg_ptrs = c_strings(args);
    std::vector<char*> env_ptrs = c_strings(env);
    // Started as from a desktop, whatever the tests' own process ignores or
    // blocks (under nohup, say): the program leaves an ignored signal alone.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The attributes take a copy of the empty set, so the same variable can be filled afterwards
    // for the signals reset to default.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&signals, number);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags both signal sets above would be ignored.
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, arg_ptrs[0], actions, &attributes, arg_ptrs.data(), env_ptrs.data());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        throw std::runtime_error("cannot start " + argv.front());
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra_env,
                           const std::string& output_path, const std::string& work_dir, const std::string& error_path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added, so relative output and error paths are resolved inside
    // work_dir.
    if (!work_dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
    const std::string target = output_path.empty() ? "/dev/null" : output_path;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the opening of standard output. Sharing that one descriptor keeps a common
    // file position, so the two streams do not overwrite each other.
    if (error_path.empty())
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid = spawn(argv, extra_env, &actions);
    posix_spawn_file_actions_destroy(&actions);
}

// A child that outlasts SIGTERM by five seconds is killed, and the second wait reaps it.
ChildProcess::~ChildProcess()
{
    if (running()) {
        terminate();
        if (wait_exit(std::chrono::seconds(5)) < 0) {
            kill(pid, SIGKILL);
            wait_exit(std::chrono::seconds(5));
        }
    }
}

bool ChildProcess::running()
{
    return wait_exit(std::chrono::milliseconds(0)) < 0;
}

int ChildProcess::wait_exit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A child can be reaped only once, so its status is kept and later calls return it at once. An
    // end by SIGTERM, signal 15, gives 128 + 15 = 143.
    while (status < 0) {
        int raw = 0;
        const pid_t ended = waitpid(pid, &raw, WNOHANG);
        if (ended == pid)
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        else if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

void ChildProcess::terminate()
{
    // Once the child is reaped its pid may belong to another process, which must not get the
    // signal.
    if (status < 0)
        kill(pid, SIGTERM);
}

std::string run_and_read(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    int pipe_ends[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copy that dup2 makes as
    // standard output stays open.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn(argv, {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read below would never see end of file.
    close(pipe_ends[1]);

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd wait{pipe_ends[0], POLLIN, 0};
        // A time-out or an interrupted poll goes back to the deadline check, which alone decides
        // when to kill.
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return output;
}
