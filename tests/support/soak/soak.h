#pragma once

// The soak: runs the program again and again against a hostile scripted controller for the given time, checks
// that it lives and that its window answers, dismisses its message boxes like a user, closes it at the end of
// each run, and writes what it found.

#include "childprocess.h"
#include "hostilemix.h"
#include "xdisplay.h"

#include "testpeer/devicemodel.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct Options {
    std::uint64_t seed = 1;
    std::chrono::seconds duration{600};
    std::string program;
    std::string description;
    std::string report;  // the report file; the run's files go to a folder of the same name with ".d" added
    // A command the program runs under (a heap profiler), "{run}" in it replaced by the run's number; the soak
    // then watches the program that the command starts below it.
    std::vector<std::string> wrapper;
};

struct Finding {
    std::string kind;  // crash, sanitizer, freeze, hang, no-exit, no-start
    double at = 0;     // seconds since the soak started
    int run = 0;
    std::string summary;
    std::vector<std::string> stack;   // the GUI thread's frames when there is one
    std::vector<std::string> events;  // what the controller did just before
    std::string signature;            // the first frame of the project's code, to tell faults apart
};

class Soak {
public:
    Soak(Options options, const volatile std::sig_atomic_t& stop);
    ~Soak();

    // Runs the soak and writes the report; returns the exit status (0 nothing found, 1 findings, 2 stopped by an
    // error before finding anything, 3 interrupted).
    int run();

private:
    struct Ping {
        std::uint32_t stamp = 0;
        std::uint32_t window = 0;
        Clock::time_point sent;
        bool stackTaken = false;
        double gdbSeconds = 0;
        std::vector<std::string> stack;
    };
    struct RunRecord {
        int number = 0;
        double start = 0;
        double end = 0;
        double startup = -1;     // seconds to the window and the connection
        double closeTime = -1;   // seconds from the first close request to the end of the process
        double windowGone = -1;  // seconds from the first close request until the main window was gone
        std::string ending;
        std::string exit;
        std::vector<std::pair<double, long>> memory;  // seconds since the run's start, KiB
    };

    bool runProgram(int number, Clock::time_point end);
    void startDisplay();
    bool waitForStart(RunRecord& record, ChildProcess& program, testpeer::ScriptedController& controller);
    void serviceWindow(RunRecord& record, ChildProcess& program, Clock::time_point now);
    void dismissBoxes(ChildProcess& program, Clock::time_point now);
    void closeProgram(RunRecord& record, ChildProcess& program);
    void examine(RunRecord& record, ChildProcess& program, bool closed, const std::string& log);
    std::vector<std::string> takeStack(pid_t pid, const std::string& name, double& seconds);
    void log(const Event& event);
    std::vector<std::string> eventsBefore(double at, double span) const;
    void addFinding(Finding finding);
    double seconds(Clock::time_point when) const;
    void writeReport(bool interrupted) const;

    const Options options_;
    const volatile std::sig_atomic_t& stop_;
    const Clock::time_point started_;
    std::string folder_;  // the run's files
    std::optional<testpeer::DeviceModel> model_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::string display_;
    std::unique_ptr<XDisplay> x_;
    std::mt19937_64 user_;  // the simulated user's reactions, apart from the controller's random stream
    std::string gdb_;

    // State of the running program.
    std::uint32_t mainWindow_ = 0;
    std::optional<Ping> ping_;
    std::uint32_t nextStamp_ = 1;
    Clock::time_point nextPing_;
    std::map<std::uint32_t, Clock::time_point> boxes_;  // modal boxes seen, with the time to dismiss them

    // What the report says.
    std::vector<Finding> findings_;
    std::vector<RunRecord> runs_;
    std::vector<std::pair<double, Event>> events_;
    std::map<std::string, int> eventCounts_;
    std::map<std::string, int> boxTitles_;
    std::vector<double> pingMs_;
    int stacksTaken_ = 0;
    std::string error_;  // why the soak stopped before its time, if it did
};

}  // namespace soak
