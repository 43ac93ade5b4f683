/*
 * Runs one program through fork and execve, follows it with waitpid, ends it with signals, and
 * finds processes and executables through /proc and PATH. The central step is running: it reaps an
 * ended child and stores the result in exit_. waitFor polls it, and signal and stop ask it before
 * they send anything, so a process number that has been reaped is not signalled.
 */
#include "childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace soak {

std::string ChildProcess::Exit::describe() const
{
    if (signalled) return std::string("killed by signal ") + std::to_string(code) + " (" + strsignal(code) + ")";
    return "exit status " + std::to_string(code);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !exit_) stop(std::chrono::milliseconds(2000));
}

void ChildProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& outputPath, int keepFd)
{
    // pid_ stays set after the child has ended, so one object serves one successful start.
    if (pid_ > 0) throw std::logic_error("the child process was started already");
    // The pointer arrays are built before fork, because allocating in the child could hang on a
    // heap lock that another thread held. They point into argv and environment, which outlive the
    // call.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);

    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) throw std::runtime_error("cannot write " + outputPath + ": " + std::strerror(errno));
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved first, since the close calls may change errno.
        const int error = errno;
        ::close(output);
        if (input >= 0) ::close(input);
        throw std::runtime_error(std::string("cannot start a process: ") + std::strerror(error));
    }
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the death signal would not come; a changed
        // parent number reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
        // execve keeps the signal mask, so a SIGTERM blocked in the calling thread would stay
        // blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // dup2 clears close-on-exec on the copy, so 0, 1 and 2 survive execve.
        if (input >= 0) ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        // Clears close-on-exec, so the descriptor reaches the program under the same number.
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execve(args[0], args.data(), env.data());
        // Reached when execve fails. start has no report of it: the caller sees exit status 127
        // and this text in the output file.
        static const char message[] = "cannot execute the program\n";
        [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
        ::_exit(127);
    }
    ::close(output);
    if (input >= 0) ::close(input);
    pid_ = pid;
}

bool ChildProcess::running()
{
    // A child can be reaped once only, so later calls must answer from exit_.
    if (pid_ <= 0 || exit_) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    Exit exit;
    // Without WUNTRACED, waitpid reports only children that have ended, so one not killed by a
    // signal has exited.
    if (done == pid_ && WIFSIGNALED(status)) {
        exit.signalled = true;
        exit.code = WTERMSIG(status);
    } else if (done == pid_) {
        exit.code = WEXITSTATUS(status);
    } else {  // not our child any more: treat as ended
        exit.code = -1;
    }
    exit_ = exit;
    return false;
}

bool ChildProcess::waitFor(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so a timeout of 0 still looks once and an end during
    // the last sleep counts.
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ChildProcess::signal(int number)
{
    if (pid_ > 0 && running()) ::kill(pid_, number);
}

void ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (pid_ <= 0 || !running()) return;
    // A wrapper ends once the program it runs has ended; its own helpers may still be at work then.
    ::kill(watched(), SIGTERM);
    if (waitFor(grace)) return;
    ::kill(-pid_, SIGKILL);
    // The negative number above addresses the group that the child made with setpgid. This wait is
    // still needed to reap the child and fill exit_.
    waitFor(std::chrono::milliseconds(10000));
}

long ChildProcess::residentKiB() const
{
    if (pid_ <= 0 || exit_) return 0;
    std::ifstream status("/proc/" + std::to_string(watched()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // From "VmRSS:   51200 kB" the part after the six-character label is read as 51200.
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            long kib = 0;
            fields >> kib;
            return kib;
        }
    }
    return 0;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& remove, const std::vector<std::string>& add)
{
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        // "A=b=c" gives the name "A"; an entry without '=' is compared whole.
        const std::string name = text.substr(0, text.find('='));
        bool removed = false;
        for (const auto& r : remove) removed = removed || r == name;
        if (!removed) result.push_back(text);
    }
    // An added name that is already set appears twice unless remove lists it as well.
    result.insert(result.end(), add.begin(), add.end());
    return result;
}

pid_t findDescendant(pid_t root, const std::string& path)
{
    // The exe links in /proc hold resolved paths, so the wanted path must be resolved before
    // comparing.
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::canonical(path, error);
    if (error) return -1;
    // Parent of each process, from /proc/N/stat: "N (name) S PPID ..." where the name may hold spaces and ')'.
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The last ')' ends the name: "42 (a) b) S 7" leaves " S 7", so the parent is 7.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        long parent = 0;
        if (fields >> state >> parent) parents[static_cast<pid_t>(std::stol(name))] = static_cast<pid_t>(parent);
    }
    for (const auto& [pid, parent] : parents) {
        bool below = false;
        // Climbs from the parent, so root itself does not match. With root 10 and the chain 30,
        // 20, 10, process 30 is below it. A parent missing from the map gives 0 and ends the
        // climb.
        for (pid_t up = parent; up > 1 && !below; up = parents.count(up) ? parents[up] : 0) below = up == root;
        if (!below) continue;
        std::error_code unreadable;
        const std::filesystem::path exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", unreadable);
        if (!unreadable && exe == wanted) return pid;
    }
    return -1;
}

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry means the current directory.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace soak
