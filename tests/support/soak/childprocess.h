#pragma once

// A program started by the soak: its own process group, its output in a file, killed with the soak itself
// (parent-death signal), and waited for with deadlines only.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace soak {

class ChildProcess {
public:
    struct Exit {
        bool signalled = false;
        int code = 0;  // exit status, or the signal number
        std::string describe() const;
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // kills and reaps a child that still runs

    // argv[0] is the program's path. environment: NAME=VALUE entries. keepFd stays open in the child (-1: none).
    // Throws std::runtime_error when the process cannot be made.
    void start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outputPath, int keepFd = -1);

    pid_t pid() const { return pid_; }
    // The process whose windows, memory and stack are watched: the child itself, or the program that a wrapper
    // command (a profiler) started below it.
    pid_t watched() const { return watched_ > 0 ? watched_ : pid_; }
    void watch(pid_t pid) { watched_ = pid; }
    bool running();  // reaps the child when it has ended
    std::optional<Exit> exitStatus() const { return exit_; }
    // Waits until the child ends or the time is up; true when it has ended.
    bool waitFor(std::chrono::milliseconds timeout);
    // SIGTERM to the watched process, then SIGKILL to the child's whole process group when the child has not
    // ended after grace; reaps it.
    void stop(std::chrono::milliseconds grace);
    void signal(int number);

    // Resident memory of the watched process in KiB from /proc; 0 when the process is gone.
    long residentKiB() const;

private:
    pid_t pid_ = -1;
    pid_t watched_ = -1;
    std::optional<Exit> exit_;
};

// The environment of this process without the named variables, then the additions.
std::vector<std::string> environmentWith(const std::vector<std::string>& remove,
                                         const std::vector<std::string>& add);

// A process below root (a child, a grandchild, ...) that runs the executable at path; -1 when there is none.
pid_t findDescendant(pid_t root, const std::string& path);

// The path of an executable found on PATH; empty when there is none.
std::string findOnPath(const std::string& name);

}  // namespace soak
