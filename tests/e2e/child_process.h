// Programs the end-to-end tests start: the simulated unit, the real
// program, and the desktop tools that drive it.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // Starts `argv` with the current environment plus `extra_env`, its
    // standard output and error going to `output_path` (nowhere if empty),
    // in the folder `work_dir` (the current one if empty). Its standard
    // error goes to `error_path` instead when that is given.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra_env = {},
                 const std::string& output_path = std::string(), const std::string& work_dir = std::string(),
                 const std::string& error_path = std::string());
    ~ChildProcess();  // ends it if still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    pid_t process_id() const { return pid; }
    // Its exit status once it has ended within `limit`; -1 if it has not,
    // 128 + the signal if a signal ended it.
    int wait_exit(std::chrono::milliseconds limit);
    void terminate();

private:
    pid_t pid = -1;
    int status = -1;
};

// Runs a short command to its end (killed after `limit`) and returns its
// standard output.
std::string run_and_read(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));
