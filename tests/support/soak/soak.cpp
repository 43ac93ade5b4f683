/*
 * Runs the program again and again against a misbehaving controller until the planned time is
 * over, and judges each run from outside: by the answers of its window to pings, its output and
 * the way it ended. run() prepares the display and calls runProgram(), which waits for the start,
 * then drives events, pings and message boxes from a single loop, closes the program and has its
 * log examined. What goes wrong becomes a finding with a stack, a signature and the events before
 * it, and writeReport() groups findings by that signature. The main window, the ping under way and
 * the known boxes are members, so they have to be reset for each program.
 */
#include "soak.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soak {

using namespace std::chrono_literals;

namespace {

constexpr auto kPingInterval = 500ms;       // a ping this long after the last answer
// The three limits on a ping must stay in this order: an answer after 1.4 s is a freeze without a
// stack, one after 5 s normally has the stack begun at about 2 s, and a ping unanswered for over
// 60 s ends the run.
constexpr auto kFreeze = 1s;                // an answer later than this is a freeze
constexpr auto kStackAfter = 2s;            // the GUI thread's stack is taken this far into a freeze
constexpr auto kHangLimit = 60s;            // a window silent this long hangs: the run ends
constexpr auto kStartLimit = 180s;          // to the main window and both lines connected
constexpr auto kCloseLimit = 30s;           // from the first close request to the end of the process
constexpr auto kLinger = 3s;                // kept running after losing the connection, before it is closed
constexpr auto kConnectionLossLimit = 60s;  // waited for the program to lose the connection at a run's end
constexpr auto kMemoryEvery = 5s;
constexpr auto kBoxScan = 500ms;
constexpr int kMaxStacks = 30;  // gdb holds the program some seconds for each
constexpr int kRunShortest = 180;  // seconds a program run is attacked, at most the time that is left
constexpr int kRunLongest = 420;

// Plain substrings looked for in each output line by examine(). One match starts a report, so a
// marker must not occur in the program's ordinary output.
const char* const kSanitizerMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                         "ERROR: UndefinedBehaviorSanitizer", "AddressSanitizer:DEADLYSIGNAL"};

// A folder that is already there counts as success. The parent has to exist, since mkdir makes one
// level only.
void makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make the folder " + path + ": " + std::strerror(errno));
}

// A file that cannot be opened gives an empty string and no error, so a log or gdb output that was
// never written reads as having no lines.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) result.push_back(line);
    return result;
}

std::string fixed(double value, int decimals = 1)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

struct Frame {
    std::string function;
    std::string place;  // file name and line
    std::string path;
};

// Reads a frame as gdb writes it ("#3  0x55d0 in Foo::bar (a=1) at ../source/x.cpp:12", "#4  Foo::baz () at
// ../sdk/y.cpp:7") or as the sanitizers do ("#3 0x55d0 in Foo::bar(int) ../source/x.cpp:12:5").
Frame parseFrame(const std::string& line)
{
    // The number "#3" goes first, then the spaces after it. find returns npos when nothing is
    // found, and std::min turns that into the line's length, so substr gives an empty text where
    // it would otherwise throw.
    std::string text = line.substr(std::min(line.size(), line.find_first_of(' ')));
    text = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    if (text.rfind("0x", 0) == 0) {
        const std::size_t in = text.find(" in ");
        text = in == std::string::npos ? "" : text.substr(in + 4);
    }
    Frame frame;
    std::size_t location = text.rfind(" at ");
    std::size_t skip = 4;
    // The form of gdb has " at " before the place, that of the sanitizers a single space. The
    // search runs from the end because signatures and arguments can contain spaces themselves.
    if (location == std::string::npos) {
        location = text.rfind(' ');
        skip = 1;
    }
    // Only a tail with a slash is taken as a path. Without this test the last word of a frame with
    // no source place, such as "(a=1)", would be cut off and taken for a file.
    if (location != std::string::npos && text.find('/', location) != std::string::npos) {
        frame.path = text.substr(location + skip);
        text = text.substr(0, location);
    }
    const std::size_t arguments = text.find('(');
    frame.function = arguments == std::string::npos ? text : text.substr(0, arguments);
    while (!frame.function.empty() && frame.function.back() == ' ') frame.function.pop_back();
    // Worked through: "#3 0x55d0 in Foo::bar(int) ../source/x.cpp:12:5" gives the function
    // "Foo::bar", the path "../source/x.cpp:12:5" and the place "x.cpp:12:5", which the next step
    // shortens to "x.cpp:12". The form of gdb arrives at the same place without that step, so both
    // tools describe a frame alike.
    frame.place = frame.path.substr(frame.path.rfind('/') == std::string::npos ? 0 : frame.path.rfind('/') + 1);
    // Sanitizers add the column: keep file and line.
    if (std::count(frame.place.begin(), frame.place.end(), ':') > 1) frame.place.erase(frame.place.rfind(':'));
    return frame;
}

std::string describe(const Frame& frame)
{
    return frame.function + (frame.place.empty() ? "" : " (" + frame.place + ")");
}

// The first frame in the project's own code, to tell faults apart; when that is the library waiting or failing,
// also the first frame of the program's code that called it.
std::string signatureOf(const std::vector<std::string>& lines)
{
    std::vector<Frame> frames;
    for (const std::string& line : lines) frames.push_back(parseFrame(line));
    // Frames every event passes through tell nothing about the fault, unless there is no other (the event loop
    // idle in main, an object made in main).
    auto passThrough = [](const Frame& f) {
        return f.function == "melix::MelixApplication::notify" || f.function == "main";
    };
    // The lambda isProgram reads this by reference, so clearing it later changes what the second
    // search accepts without a second set of conditions.
    bool skipPassThrough = true;
    auto isProgram = [&](const Frame& f) {
        return f.path.find("/source/") != std::string::npos && !(skipPassThrough && passThrough(f));
    };
    auto isLibrary = [](const Frame& f) { return f.path.find("/sdk/") != std::string::npos; };
    auto inProject = [&](const Frame& f) { return isProgram(f) || isLibrary(f); };
    auto first = std::find_if(frames.begin(), frames.end(), inProject);
    if (first == frames.end()) {
        // The second search lets the pass-through frames count. A stack with nothing of the
        // project but main thus still gets main as its signature.
        skipPassThrough = false;
        first = std::find_if(frames.begin(), frames.end(), inProject);
    }
    if (first == frames.end()) return frames.empty() ? "no stack" : "no frame of the project";
    if (isProgram(*first)) return describe(*first);
    // Starts at the library frame and goes outwards, to the callers. Code under /source/src/ is
    // preferred, and other program code is taken if there is none, giving for example "Foo::wait
    // (y.cpp:7) called from Bar::read (x.cpp:12)".
    auto caller = std::find_if(first, frames.end(), [&](const Frame& f) {
        return f.path.find("/source/src/") != std::string::npos;
    });
    if (caller == frames.end()) caller = std::find_if(first, frames.end(), isProgram);
    return describe(*first) + (caller == frames.end() ? "" : " called from " + describe(*caller));
}

// The frames of an ASan or UBSan report ("    #4 0x55d0 in Foo::bar() /path/x.cpp:12:3").
std::vector<std::string> reportFrames(const std::vector<std::string>& report)
{
    // Cuts the indentation, because parseFrame() expects the line to begin with the frame number.
    // Lines of the report that do not start with "#" are dropped.
    std::vector<std::string> frames;
    for (const std::string& line : report) {
        const std::size_t hash = line.find_first_not_of(' ');
        if (hash != std::string::npos && line[hash] == '#') frames.push_back(line.substr(hash));
    }
    return frames;
}

std::string sanitizerSignature(const std::vector<std::string>& report)
{
    // The kind is what follows "ERROR: " up to " on ", so "ERROR: AddressSanitizer:
    // heap-use-after-free on address 0x60" keeps "AddressSanitizer: heap-use-after-free". A
    // runtime error has no such end and is cut at 140 characters. The first line that matches
    // decides.
    std::string kind;
    for (const std::string& line : report) {
        if (const std::size_t at = line.find("ERROR: "); at != std::string::npos) {
            kind = line.substr(at + 7);
            if (const std::size_t on = kind.find(" on "); on != std::string::npos) kind = kind.substr(0, on);
            break;
        }
        if (const std::size_t at = line.find("runtime error: "); at != std::string::npos) {
            kind = line.substr(at, 140);
            break;
        }
    }
    // Addresses differ from run to run: the same fault keeps one signature.
    std::string plain;
    // Copies the text and puts "0x?" for each hexadecimal number: "address 0x602f10 with" becomes
    // "address 0x? with". The inner loop stops one past the last digit, and the step back lets the
    // outer loop's increment land on that character, so it is not lost.
    for (std::size_t i = 0; i < kind.size(); ++i) {
        plain += kind[i];
        if (kind[i] == '0' && i + 1 < kind.size() && kind[i + 1] == 'x') {
            plain += "x?";
            for (i += 2; i < kind.size() && std::isxdigit(static_cast<unsigned char>(kind[i])); ++i) {
            }
            --i;
        }
    }
    return plain + " in " + signatureOf(reportFrames(report));
}

}  // namespace

Soak::Soak(Options options, const volatile std::sig_atomic_t& stop)
    : options_(std::move(options)), stop_(stop), started_(Clock::now()), user_(options_.seed ^ 0x5eed5eedULL)
{
    // The folder belongs to this report: what an earlier soak left there goes.
    folder_ = options_.report + ".d";
    // A failure to remove is ignored here. Clearing the folder has to come before anything is
    // written to it, as the logs and stacks of this soak go there.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    makeFolder(folder_);
    // An empty path means that there is no gdb: takeStack() then returns no frames, and the soak
    // goes on without stacks.
    gdb_ = findOnPath("gdb");
    model_ = testpeer::DeviceModel::fromFile(options_.description);
}

Soak::~Soak() = default;

// Puts a clock time on the soak's own scale, which starts when the object is made. Findings,
// events and run records share this scale, so they can be compared with each other.
double Soak::seconds(Clock::time_point when) const
{
    return std::chrono::duration<double>(when - started_).count();
}

void Soak::startDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is treated like one that is not set.
    if (display && *display) {
        display_ = display;
    } else {
        // A display of our own: Xvfb writes its number to the pipe once it takes connections.
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        const std::string xvfb = findOnPath("Xvfb");
        if (xvfb.empty()) throw std::runtime_error("no DISPLAY and no Xvfb on the PATH");
        xvfb_ = std::make_unique<ChildProcess>();
        xvfb_->start({xvfb, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1920x1200x24", "-nolisten",
                      "tcp"},
                     environmentWith({}, {}), folder_ + "/xvfb.log", pipeFds[1]);
        ::close(pipeFds[1]);
        // Closing our copy of the write end above matters: if Xvfb dies, the pipe then reports its
        // end and the loop leaves at once instead of waiting the full 30 s.
        std::string number;
        const auto deadline = Clock::now() + 30s;
        // The number may arrive in pieces, so reading goes on until the line feed. The poll of 100
        // ms lets a stop request be noticed soon; stopping here also ends in the exception below,
        // which run() catches.
        while (number.find('\n') == std::string::npos && Clock::now() < deadline && !stop_) {
            pollfd entry{pipeFds[0], POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0) continue;
            char buffer[32];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFds[0]);
        if (number.find('\n') == std::string::npos)
            throw std::runtime_error("Xvfb did not start (see " + folder_ + "/xvfb.log)");
        // The text "99" and a line feed becomes ":99", the form in which programs take a display
        // name.
        display_ = ":" + number.substr(0, number.find('\n'));
    }
    x_ = std::make_unique<XDisplay>(display_);
}

void Soak::log(const Event& event)
{
    // Events are appended as they happen, so the list stays in time order. eventsBefore() relies
    // on that when it keeps the latest ones.
    events_.emplace_back(seconds(Clock::now()), event);
    ++eventCounts_[event.kind];
}

std::vector<std::string> Soak::eventsBefore(double at, double span) const
{
    std::vector<std::string> result;
    for (const auto& [time, event] : events_) {
        // Both ends are included: with at 100 and span 10 the events from 90 to 100 s count. A
        // burst of events could fill pages, so the 15 nearest to the fault are kept and the older
        // ones dropped.
        if (time < at - span || time > at) continue;
        result.push_back(fixed(time) + " s " + event.kind + ": " + event.detail);
    }
    if (result.size() > 15) result.erase(result.begin(), result.end() - 15);
    return result;
}

void Soak::addFinding(Finding finding)
{
    // The message is printed before the finding is moved into the list, since its strings may be
    // empty afterwards.
    std::fprintf(stderr, "soak: %s at %.1f s (run %d): %s\n", finding.kind.c_str(), finding.at, finding.run,
                 finding.summary.c_str());
    findings_.push_back(std::move(finding));
}

std::vector<std::string> Soak::takeStack(pid_t pid, const std::string& name, double& seconds)
{
    // The caller learns through this how long gdb held the program, and it is 0 when no stack is
    // taken. The parameter hides the method of the same name inside this function.
    seconds = 0;
    if (gdb_.empty() || stacksTaken_ >= kMaxStacks) return {};
    // Counted before gdb runs, so an attempt that yields no frames also uses up one of the
    // kMaxStacks. This bounds the time lost to gdb in a soak with many freezes.
    ++stacksTaken_;
    const std::string path = folder_ + "/" + name + ".txt";
    const auto begin = Clock::now();
    ChildProcess gdb;
    // Attaching stops the program for as long as gdb works. The calling loop waits here too, so it
    // applies no events meanwhile, and the time counts towards the ping that is under way.
    gdb.start({gdb_, "-p", std::to_string(pid), "-batch", "-nx", "-ex", "set pagination off", "-ex",
               "thread apply all bt 40"},
              environmentWith({}, {}), path);
    if (!gdb.waitFor(90s)) gdb.stop(2s);
    seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    // The main thread is the GUI thread: its frames follow the line "Thread 1 (...".
    std::vector<std::string> frames;
    bool inMain = false;
    for (const std::string& line : lines(readFile(path))) {
        if (line.rfind("Thread ", 0) == 0) {
            // The space after the number matters: without it "Thread 10 " and the others up to 19
            // would pass for the main thread. Each new heading switches the collecting on or off.
            inMain = line.rfind("Thread 1 ", 0) == 0;
            continue;
        }
        if (inMain && line.rfind("#", 0) == 0) frames.push_back(line);
    }
    return frames;
}

int Soak::run()
{
    try {
        startDisplay();
        // This is when attacks end, not the soak: a run that reaches it still goes through losing
        // the connection and closing, so the whole takes somewhat longer than the planned
        // duration.
        const Clock::time_point end = started_ + options_.duration;
        int number = 0;
        int failedStarts = 0;
        while (Clock::now() < end && !stop_) {
            ++number;
            const bool started = runProgram(number, end);
            // One successful start sets the count back to 0, so single failures spread over a long
            // soak do not end it. Three in a row point to a setup that cannot work, and more tries
            // would only fill the report.
            failedStarts = started ? 0 : failedStarts + 1;
            if (failedStarts >= 3) {
                error_ = "the program did not start three times in a row";
                break;
            }
        }
    } catch (const std::exception& error) {
        // The program and the displays end with their owners; what was found so far is reported.
        error_ = error.what();
    }
    if (!error_.empty()) std::fprintf(stderr, "soak: stopped: %s\n", error_.c_str());
    // Written in every case, also after an error or a stop request, so that what was found is
    // kept. The status follows the same order as the result line: an interruption comes first,
    // then findings, and an error counts by itself only when there are none.
    writeReport(stop_ != 0);
    if (stop_) return 3;
    if (!error_.empty() && findings_.empty()) return 2;
    return findings_.empty() ? 0 : 1;
}

bool Soak::runProgram(int number, Clock::time_point end)
{
    RunRecord record;
    record.number = number;
    record.start = seconds(Clock::now());
    // Each run has a generator of its own, made from the seed and the run number: seed 1 gives
    // 1000005 for run 2. The draws of a run therefore do not depend on how many the earlier runs
    // made. The order of draws is part of this: first the seed of the mix, then the lifetime.
    std::mt19937_64 plan(options_.seed * 1000003ULL + static_cast<std::uint64_t>(number));

    // Declared before the program, so that on an exception the program's object is destroyed first
    // and the controller after it. The mix keeps a reference to the controller and must not
    // outlive it.
    testpeer::ScriptedController controller(*model_);
    HostileMix mix(controller, plan());
    // Has to come before the controller starts, or the program could connect to values that it
    // does not accept as a device and never get past its start.
    mix.prepare();
    controller.start();

    // Each run gets an empty folder for its settings through XDG_CONFIG_HOME. What one run saves
    // cannot change the next, and the user's own settings stay out of it.
    const std::string config = folder_ + "/config-" + std::to_string(number);
    makeFolder(config);
    const std::string logPath = folder_ + "/run-" + std::to_string(number) + ".log";
    const Clock::time_point runStart = Clock::now();
    ChildProcess program;
    std::vector<std::string> argv;
    for (std::string word : options_.wrapper) {
        // Replaces each occurrence in the word: in run 3 "heap-{run}" becomes "heap-3". Searching
        // on from the replaced place ends surely, because digits cannot form the mark again.
        for (std::size_t at = word.find("{run}"); at != std::string::npos; at = word.find("{run}", at))
            word.replace(at, 5, std::to_string(number));
        argv.push_back(word);
    }
    // A wrapper given without a slash is looked up on the PATH here. One with a slash is used as
    // it stands.
    if (!argv.empty() && argv.front().find('/') == std::string::npos) {
        const std::string found = findOnPath(argv.front());
        if (found.empty()) throw std::runtime_error("the wrapper " + argv.front() + " is not on the PATH");
        argv.front() = found;
    }
    argv.insert(argv.end(), {options_.program, "--host", "127.0.0.1", "--cmd-port",
                             std::to_string(controller.commandPort()), "--mon-port",
                             std::to_string(controller.monitorPort())});
    program.start(argv,
                  environmentWith({"DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "LC_ALL"},
                                  {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config,
                                   "LC_ALL=C.UTF-8"}),
                  logPath);
    log({"start", "run " + std::to_string(number) + ", pid " + std::to_string(program.pid())});
    // These belong to the program that ran before. A window id or an open ping carried over would
    // be held against the new program.
    mainWindow_ = 0;
    ping_.reset();
    boxes_.clear();

    if (!waitForStart(record, program, controller)) {
        // Noted before the program is stopped, because afterwards a start that took too long could
        // not be told from a program that ended by itself.
        const bool running = program.running();
        if (running) program.stop(5s);
        examine(record, program, false, logPath);
        if (running) {
            Finding finding;
            finding.kind = "no-start";
            finding.at = seconds(Clock::now());
            finding.run = number;
            finding.summary = "no main window with both lines connected within " +
                              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kStartLimit).count()) +
                              " s";
            finding.signature = "start";
            addFinding(finding);
        }
        record.end = seconds(Clock::now());
        runs_.push_back(record);
        controller.stop();
        return false;
    }

    const int lifetime = std::uniform_int_distribution<int>(kRunShortest, kRunLongest)(plan);
    // The drawn lifetime is cut to the time left: with 300 s drawn and 100 s to go, the attack
    // lasts 100 s.
    const Clock::time_point planned = std::min(Clock::now() + std::chrono::seconds(lifetime), end);
    enum class Phase { Attack, Ending, Linger } phase = Phase::Attack;
    Clock::time_point nextEvent = Clock::now() + mix.nextGap();
    Clock::time_point phaseSince;
    Clock::time_point nextMemory = Clock::now();
    Clock::time_point nextBoxScan = Clock::now();
    // True means that the soak is the one to end the program. It turns false when the program has
    // ended by itself or hangs, and examine() later judges the exit status by it.
    bool close = true;

    // The phases go from attack to ending to linger, and a run that closes at once leaves straight
    // from the attack. Pings, boxes and memory are served in each phase, so a freeze while the
    // connection is being lost is seen as well.
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (stop_) break;
        if (!program.running()) {
            close = false;
            break;
        }
        if (now >= nextMemory) {
            record.memory.emplace_back(std::chrono::duration<double>(now - runStart).count(), program.residentKiB());
            nextMemory = now + kMemoryEvery;
            // The controller keeps a transcript of its traffic for tests; the soak reads none of it, and its
            // huge pushes would make the transcript grow by gigabytes.
            controller.clearTraffic();
        }
        // Also sets the pace of the loop: its wait of up to 50 ms for the X server is the only
        // pause here. It can take much longer when a stack is taken, which is why the program is
        // checked again right after it.
        serviceWindow(record, program, now);
        if (!program.running()) {
            close = false;
            break;
        }
        if (ping_ && now - ping_->sent > kHangLimit) {
            close = false;
            break;
        }
        if (now >= nextBoxScan) {
            dismissBoxes(program, now);
            nextBoxScan = now + kBoxScan;
        }
        if (phase == Phase::Attack) {
            // What is due to be taken back goes first, so a new event meets the restored state.
            // The gap to the next event counts from the end of applying this one, so a long event
            // is not followed at once by another.
            for (const Event& event : mix.restore(now)) log(event);
            if (now >= nextEvent) {
                log(mix.apply(now));
                nextEvent = Clock::now() + mix.nextGap();
            }
            if (now >= planned) {
                HostileMix::Ending ending;
                const Event event = mix.end(ending);
                log(event);
                record.ending = event.detail;
                if (ending == HostileMix::Ending::CloseNow) break;
                phase = Phase::Ending;
                phaseSince = now;
            }
        } else if (phase == Phase::Ending) {
            // One closed line is enough to count as a lost connection.
            if (controller.openConnections(testpeer::Line::Command) == 0 ||
                controller.openConnections(testpeer::Line::Monitor) == 0) {
                log({"connection-lost", "the program's lines are closed"});
                phase = Phase::Linger;
                phaseSince = now;
            } else if (now - phaseSince > kConnectionLossLimit) {
                log({"connection-kept", "the lines stayed open; closing the program"});
                // Added to the ending in the report, so a program that did not notice the loss can
                // be told from one that did. It is then closed like the others.
                record.ending += " (the lines stayed open)";
                break;
            }
        } else if (now - phaseSince > kLinger) {
            break;
        }
    }

    // Tested again because the loop has several ways out. The finding carries the time the ping
    // was sent, which is when the silence began, so the events listed are those that led to it.
    if (ping_ && Clock::now() - ping_->sent > kHangLimit && program.running()) {
        Finding finding;
        finding.kind = "hang";
        finding.at = seconds(ping_->sent);
        finding.run = number;
        finding.summary = "the window did not answer for " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kHangLimit).count()) +
                          " s; the program was killed";
        double gdbSeconds = 0;
        // A stack taken early in the freeze is used again. gdb runs here only when that one is
        // empty.
        finding.stack = ping_->stack.empty() ? takeStack(program.watched(), "hang-" + std::to_string(number), gdbSeconds)
                                             : ping_->stack;
        finding.signature = signatureOf(finding.stack);
        finding.events = eventsBefore(finding.at, 10);
        addFinding(finding);
        program.stop(2s);
        // The beginning "killed after" is a mark that examine() looks for, so that a kill by the
        // soak is not counted as a crash. The other such text is in closeProgram(); both must keep
        // these words.
        record.exit = "killed after the hang";
    } else if (close && program.running()) {
        closeProgram(record, program);
    }
    if (stop_ && program.running()) program.stop(2s);
    examine(record, program, close, logPath);
    record.end = seconds(Clock::now());
    runs_.push_back(record);
    controller.stop();
    return true;
}

bool Soak::waitForStart(RunRecord& record, ChildProcess& program, testpeer::ScriptedController& controller)
{
    const Clock::time_point begin = Clock::now();
    while (Clock::now() - begin < kStartLimit && !stop_) {
        if (!program.running()) return false;
        // As long as the watched process is the wrapper itself, the program below it has not been
        // found. Windows, memory and stacks go by the watched process, so nothing else is tried
        // before the switch.
        if (!options_.wrapper.empty() && program.watched() == program.pid()) {
            const pid_t below = findDescendant(program.pid(), options_.program);
            if (below <= 0) {
                // Serves as the pause between two tries: up to 100 ms, while reading what the X
                // server has sent.
                x_->readPingAnswers(100);
                continue;
            }
            program.watch(below);
            log({"program", "pid " + std::to_string(below) + " under the wrapper"});
        }
        if (controller.openConnections(testpeer::Line::Command) > 0 &&
            controller.openConnections(testpeer::Line::Monitor) > 0) {
            std::uint32_t best = 0;
            // Starting at -1 lets even a window without area win over none. The largest window
            // that is neither transient nor modal is taken, so a message box shown early is not
            // mistaken for the main one.
            long bestArea = -1;
            for (const auto& window : x_->windowsOf(program.watched())) {
                const long area = long(window.width) * window.height;
                if (!window.transient && !window.modal && area > bestArea) {
                    best = window.id;
                    bestArea = area;
                }
            }
            if (best) {
                mainWindow_ = best;
                record.startup = std::chrono::duration<double>(Clock::now() - begin).count();
                std::ostringstream text;
                text << "main window 0x" << std::hex << best << std::dec << " after " << fixed(record.startup) << " s";
                log({"started", text.str()});
                // The first ping is due at once. The startup time ends here, and the freeze limits
                // apply only from now on.
                nextPing_ = Clock::now();
                return true;
            }
        }
        x_->readPingAnswers(100);
    }
    return false;
}

// Pings the main window, one ping at a time, and records late answers; takes the GUI thread's stack once a
// freeze has lasted a while. Waits at most 50 ms for the X server.
void Soak::serviceWindow(RunRecord& record, ChildProcess& program, Clock::time_point now)
{
    if (!ping_ && now >= nextPing_) {
        // The main window can be replaced while the program runs, so its id is checked before each
        // ping. If no window qualifies, the next try is one ping interval later.
        if (!mainWindow_ || !x_->exists(mainWindow_)) {
            mainWindow_ = 0;
            for (const auto& window : x_->windowsOf(program.watched()))
                if (!window.transient && !window.modal) mainWindow_ = window.id;
        }
        if (mainWindow_) {
            Ping ping;
            // Stamps are not reused, not even between runs. An answer to a ping that was given up
            // therefore matches no later one and is passed over.
            ping.stamp = nextStamp_++;
            ping.window = mainWindow_;
            ping.sent = Clock::now();
            x_->sendPing(ping.window, ping.stamp);
            ping_ = ping;
        } else {
            nextPing_ = now + kPingInterval;
        }
    }
    // With a ping under way the wait is up to 50 ms. Otherwise it reaches to the next ping but
    // stays within 1 to 50 ms: 20 ms before the ping it is 20, and for one that is overdue it is
    // 1.
    const int wait = ping_ ? 50 : static_cast<int>(std::clamp<long>(
                                      std::chrono::duration_cast<std::chrono::milliseconds>(nextPing_ - now).count(),
                                      1, 50));
    // Read even when no ping is out, so that late answers do not pile up.
    const std::vector<std::uint32_t> answers = x_->readPingAnswers(wait);
    const Clock::time_point arrived = Clock::now();
    if (!ping_) return;
    if (std::find(answers.begin(), answers.end(), ping_->stamp) != answers.end()) {
        const double answer = std::chrono::duration<double>(arrived - ping_->sent).count();
        pingMs_.push_back(answer * 1000.0);
        if (arrived - ping_->sent > kFreeze) {
            Finding finding;
            finding.kind = "freeze";
            finding.at = seconds(ping_->sent);
            finding.run = record.number;
            finding.summary = "the window answered after " + fixed(answer) + " s";
            // Tells the reader that part of the measured time may be due to gdb: a freeze of 2.5 s
            // with gdb holding the program for 4 s appears as more than 6 s.
            if (ping_->stackTaken)
                finding.summary += " (stack taken at " +
                                   fixed(std::chrono::duration<double>(kStackAfter).count(), 0) +
                                   " s; gdb held the program " + fixed(ping_->gdbSeconds) + " s)";
            finding.stack = ping_->stack;
            // An answer between kFreeze and kStackAfter comes before a stack was taken. Such
            // findings share the signature "no stack" and fall into one group in the report.
            finding.signature = signatureOf(finding.stack);
            finding.events = eventsBefore(finding.at, 10);
            addFinding(finding);
        }
        ping_.reset();
        nextPing_ = arrived + kPingInterval;
        return;
    }
    const auto waiting = arrived - ping_->sent;
    if (waiting > kFreeze && !x_->exists(ping_->window)) {
        // The window went away (a rebuild, or the program closes it): no answer will come; ask the next one.
        ping_.reset();
        mainWindow_ = 0;
        nextPing_ = arrived;
        return;
    }
    if (waiting > kStackAfter && !ping_->stackTaken) {
        // Set before the stack is taken and whatever comes of it, so one freeze costs one attempt
        // at most.
        ping_->stackTaken = true;
        ping_->stack = takeStack(program.watched(), "freeze-" + std::to_string(record.number) + "-" +
                                                    std::to_string(ping_->stamp),
                                 ping_->gdbSeconds);
    }
}

// A user reads each message box for a moment and closes it.
void Soak::dismissBoxes(ChildProcess& program, Clock::time_point now)
{
    // Built anew on each scan and put in place of the old map at the end. Boxes that have closed
    // drop out this way, and an id used again later counts as a new box.
    std::map<std::uint32_t, Clock::time_point> seen;
    for (const auto& window : x_->windowsOf(program.watched())) {
        if (!window.modal) continue;
        auto it = boxes_.find(window.id);
        if (it == boxes_.end()) {
            ++boxTitles_[window.title.empty() ? "(no title)" : window.title];
            log({"box", "\"" + window.title + "\""});
            const int readMs = std::uniform_int_distribution<int>(300, 3000)(user_);
            // The value is the time from which the box may be closed. A box first seen at 10.0 s
            // with 1200 ms to read and scans at each half second is closed at 11.5 s, and asked
            // again from 12.5 s if it is still there.
            seen[window.id] = now + std::chrono::milliseconds(readMs);
        } else if (now >= it->second) {
            x_->sendClose(window.id);
            seen[window.id] = now + 1s;  // again in a second while it stays
        } else {
            seen[window.id] = it->second;
        }
    }
    boxes_ = std::move(seen);
}

// Asks the program to close as a window manager does: message boxes first, then the main window, again every
// half second until the process has ended or the limit is reached.
void Soak::closeProgram(RunRecord& record, ChildProcess& program)
{
    const Clock::time_point begin = Clock::now();
    Clock::time_point nextRequest = begin;
    while (program.running() && Clock::now() - begin < kCloseLimit && !stop_) {
        // Noted once, the first time the window is missing. Together with the closing time it
        // shows how long the process went on after its window had gone.
        if (record.windowGone < 0 && !x_->exists(mainWindow_))
            record.windowGone = std::chrono::duration<double>(Clock::now() - begin).count();
        if (Clock::now() >= nextRequest) {
            std::vector<XDisplay::Window> windows = x_->windowsOf(program.watched());
            // A modal box can keep the main window from closing, so the boxes are asked first. The
            // partition is stable and leaves the order within each group as it was.
            std::stable_partition(windows.begin(), windows.end(), [](const XDisplay::Window& w) { return w.modal; });
            for (const auto& window : windows)
                if (window.modal || window.id == mainWindow_) x_->sendClose(window.id);
            // The main window may have been replaced since it was last looked up. Then no listed
            // window has its id, and each one that is not transient is asked instead.
            if (mainWindow_ && std::none_of(windows.begin(), windows.end(),
                                            [&](const XDisplay::Window& w) { return w.id == mainWindow_; }))
                for (const auto& window : windows)
                    if (!window.transient) x_->sendClose(window.id);
            nextRequest = Clock::now() + 500ms;
        }
        // The pause between two looks at the process; 20 ms is also about how finely the closing
        // time is measured.
        x_->readPingAnswers(20);
    }
    if (!program.running()) {
        record.closeTime = std::chrono::duration<double>(Clock::now() - begin).count();
        return;
    }
    // After a stop request the caller ends the program, and no finding is made, because the
    // program was not given its full time.
    if (stop_) return;
    Finding finding;
    finding.kind = "no-exit";
    finding.at = seconds(begin);
    finding.run = record.number;
    finding.summary = "the program had not ended " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kCloseLimit).count()) +
                      " s after it was asked to close; it was killed";
    double gdbSeconds = 0;
    finding.stack = takeStack(program.watched(), "no-exit-" + std::to_string(record.number), gdbSeconds);
    finding.signature = signatureOf(finding.stack);
    finding.events = eventsBefore(finding.at, 10);
    addFinding(finding);
    program.stop(2s);
    record.exit = "killed after it did not end";
}

// Reads how the program ended and its output: a sanitizer report, or an end the soak did not ask for.
void Soak::examine(RunRecord& record, ChildProcess& program, bool closed, const std::string& logPath)
{
    // The log is read only once the process has ended, so that its last lines are in it.
    if (program.running()) program.stop(2s);
    const auto status = program.exitStatus();
    // A text set when the soak killed the program is kept, since the plain status would say only
    // how the process died.
    if (record.exit.empty()) record.exit = status ? status->describe() : "unknown";
    const std::vector<std::string> output = lines(readFile(logPath));
    const double at = seconds(Clock::now());
    for (std::size_t i = 0; i < output.size(); ++i) {
        bool marked = false;
        for (const char* marker : kSanitizerMarkers) marked = marked || output[i].find(marker) != std::string::npos;
        if (!marked) continue;
        // A report runs to its SUMMARY line, or for 200 lines when it has none, as can happen if
        // the program dies while writing it.
        std::size_t last = std::min(output.size(), i + 200);
        for (std::size_t j = i + 1; j < last; ++j)
            if (output[j].find("SUMMARY: ") != std::string::npos) {
                last = j + 1;
                break;
            }
        const std::vector<std::string> report(output.begin() + static_cast<std::ptrdiff_t>(i),
                                              output.begin() + static_cast<std::ptrdiff_t>(last));
        Finding finding;
        finding.kind = "sanitizer";
        // The log carries no times, so this is the moment of reading it. The events listed are
        // those before the end of the run and need not be those just before the fault.
        finding.at = at;
        finding.run = record.number;
        // Cuts the process number in front: "==4242==ERROR: AddressSanitizer" becomes "ERROR:
        // AddressSanitizer". A runtime error starts with its file path and stays whole. The marker
        // itself has letters, so the search finds a place in each marked line.
        finding.summary = output[i].substr(output[i].find_first_not_of(" =0123456789"));
        finding.stack = reportFrames(report);
        if (finding.stack.size() > 40) finding.stack.resize(40);
        finding.signature = sanitizerSignature(report);
        finding.events = eventsBefore(at, 15);
        addFinding(finding);
        i = last;  // the next report, if any
    }
    const bool killedBySoak = record.exit.rfind("killed after", 0) == 0 || stop_;
    if (killedBySoak || !status) return;
    // Ending with status 0 is right only when the soak asked for it. A program that leaves by
    // itself during the attack is a finding even with status 0.
    const bool clean = !status->signalled && status->code == 0;
    if (clean && closed) return;
    // A sanitizer usually ends the program with an error status, and that fault is already listed
    // for this run. Without this test it would appear a second time as a crash.
    const bool reported = std::any_of(findings_.begin(), findings_.end(), [&](const Finding& f) {
        return f.run == record.number && f.kind == "sanitizer";
    });
    if (reported) return;
    Finding finding;
    finding.kind = "crash";
    finding.at = at;
    finding.run = record.number;
    finding.summary = (closed ? "ended with " : "ended by itself with ") + status->describe();
    // There is no stack to show for a process that has ended, so the last 20 lines of its output
    // take that place. The signature is the summary, so crashes with the same kind of end are
    // grouped together.
    const std::size_t from = output.size() > 20 ? output.size() - 20 : 0;
    finding.stack.assign(output.begin() + static_cast<std::ptrdiff_t>(from), output.end());
    finding.signature = finding.summary;
    finding.events = eventsBefore(at, 15);
    addFinding(finding);
}

void Soak::writeReport(bool interrupted) const
{
    std::ostringstream out;
    const double ran = seconds(Clock::now());
    std::map<std::string, int> kinds;
    for (const Finding& f : findings_) ++kinds[f.kind];
    out << "Hostile-controller soak of " << options_.program << "\n";
    out << "seed " << options_.seed << ", planned " << options_.duration.count() << " s, ran " << fixed(ran)
        << " s, " << runs_.size() << " program run(s), display " << display_ << "\n";
    out << "description " << options_.description << "\n";
    if (!options_.wrapper.empty()) {
        out << "run under";
        for (const std::string& word : options_.wrapper) out << " " << word;
        out << "\n";
    }
    out << "result: "
        << (interrupted ? "INTERRUPTED" : !findings_.empty() ? "FAIL" : !error_.empty() ? "ERROR" : "PASS");
    if (!findings_.empty()) {
        out << " (";
        bool first = true;
        for (const auto& [kind, count] : kinds) {
            out << (first ? "" : ", ") << count << " " << kind;
            first = false;
        }
        out << ")";
    }
    out << "\n";
    if (!error_.empty()) out << "stopped early: " << error_ << "\n";
    out << "\n";

    if (!findings_.empty()) {
        // Distinct faults first: one line per signature with its count.
        std::map<std::string, std::pair<int, double>> distinct;
        for (const Finding& f : findings_) {
            // The kind is part of the key, so a freeze and a hang in the same function stay apart.
            // A new entry starts at zero for both the count and the longest time.
            auto& entry = distinct[f.kind + ": " + f.signature];
            ++entry.first;
            if (f.kind == "freeze") {
                // The length is read back from the summary: "the window answered after 1.4 s"
                // gives 1.4, as the 6 steps over "after ". The wording in serviceWindow() and this
                // line belong together.
                const double length = std::atof(f.summary.c_str() + f.summary.find("after ") + 6);
                entry.second = std::max(entry.second, length);
            }
        }
        out << "Distinct faults (kind: first frame of the project's code)\n";
        for (const auto& [signature, entry] : distinct) {
            out << "  " << entry.first << " x " << signature;
            if (entry.second > 0) out << " (longest " << fixed(entry.second) << " s)";
            out << "\n";
        }
        out << "\nFindings\n";
        int index = 0;
        for (const Finding& f : findings_) {
            out << std::setw(3) << ++index << ". [" << f.kind << "] run " << f.run << " at " << fixed(f.at)
                << " s: " << f.summary << "\n";
            if (!f.stack.empty()) {
                out << "     stack:\n";
                // The report shows up to 16 frames and cuts long lines. The full gdb output is in
                // the folder.
                const std::size_t shown = std::min<std::size_t>(f.stack.size(), 16);
                for (std::size_t i = 0; i < shown; ++i) out << "       " << f.stack[i].substr(0, 240) << "\n";
            }
            if (!f.events.empty()) {
                out << "     events before:\n";
                for (const std::string& e : f.events) out << "       " << e.substr(0, 200) << "\n";
            }
        }
        out << "\n";
    }

    out << "Program runs\n";
    for (const RunRecord& r : runs_) {
        out << "  run " << r.number << ": " << fixed(r.start) << " to " << fixed(r.end) << " s";
        // A negative time means that the point was never reached; the same holds for the two
        // closing times below.
        if (r.startup >= 0) out << ", window and lines after " << fixed(r.startup) << " s";
        if (!r.ending.empty()) out << ", ended: " << r.ending;
        out << ", " << r.exit;
        if (r.closeTime >= 0) {
            out << " " << fixed(r.closeTime) << " s after the close request";
            if (r.windowGone >= 0) out << " (main window gone after " << fixed(r.windowGone) << " s)";
        }
        out << "\n";
        // Memory: the resident size at one minute, at the end and at most, and the trend after the first minute
        // (least squares over the samples).
        std::vector<std::pair<double, long>> later;
        // The first minute is left out because memory grows while the program builds itself up,
        // which would look like a trend. Samples of 0 KiB are left out as well.
        for (const auto& sample : r.memory)
            if (sample.first >= 60 && sample.second > 0) later.push_back(sample);
        long highest = 0;
        for (const auto& sample : r.memory) highest = std::max(highest, sample.second);
        if (later.size() >= 3) {
            double sx = 0, sy = 0, sxx = 0, sxy = 0;
            for (const auto& [t, kib] : later) {
                const double y = kib / 1024.0;
                sx += t;
                sy += y;
                sxx += t * t;
                sxy += t * y;
            }
            const double n = static_cast<double>(later.size());
            // With 100, 101 and 102 MiB at 60, 65 and 70 s the sums give (59115 - 59085) / (38175
            // - 38025) = 0.2 MiB a second, and times 60 that is 12 MiB/min. The lower bound on the
            // divisor prevents a division by zero when the times do not differ.
            const double slope = (n * sxy - sx * sy) / std::max(n * sxx - sx * sx, 1e-9) * 60.0;
            out << "    memory: " << fixed(later.front().second / 1024.0) << " MiB at " << fixed(later.front().first, 0)
                << " s, " << fixed(later.back().second / 1024.0) << " MiB at " << fixed(later.back().first, 0)
                << " s, highest " << fixed(highest / 1024.0) << " MiB; after the first minute "
                << (slope >= 0 ? "+" : "") << fixed(slope, 2) << " MiB/min\n";
        } else if (!r.memory.empty()) {
            out << "    memory: highest " << fixed(highest / 1024.0) << " MiB (run shorter than two minutes)\n";
        }
    }

    std::vector<double> sorted = pingMs_;
    std::sort(sorted.begin(), sorted.end());
    out << "\nWindow checks: " << sorted.size() << " pings answered";
    if (!sorted.empty()) {
        // Takes a value that was measured, with the index rounded down: of five pings the median
        // is the third, and the 99th percentile is the fourth, as 3.96 becomes 3. It needs at
        // least one value, hence the test around it.
        auto quantile = [&](double q) { return sorted[static_cast<std::size_t>(q * (sorted.size() - 1))]; };
        out << ", median " << fixed(quantile(0.5)) << " ms, 99th percentile " << fixed(quantile(0.99))
            << " ms, longest " << fixed(sorted.back()) << " ms";
    }
    out << "\nEvents:";
    for (const auto& [kind, count] : eventCounts_) out << " " << kind << " " << count << ";";
    out << "\nMessage boxes:";
    if (boxTitles_.empty()) out << " none";
    for (const auto& [title, count] : boxTitles_) out << " \"" << title << "\" " << count << ";";
    out << "\nStacks: "
        << (gdb_.empty() ? "none (no gdb on the PATH)" : std::to_string(stacksTaken_) + " taken with gdb");
    out << "\nFiles: " << folder_ << " (events.log, run-N.log with the program's output, stacks)\n";

    std::ofstream(options_.report) << out.str();
    // Every memory sample, to set beside the events: run, seconds since the soak started, resident KiB.
    std::ofstream memory(folder_ + "/memory.log");
    // Sample times count from the start of their run, so the start of the run is added to set them
    // on the scale used in events.log.
    for (const RunRecord& r : runs_)
        for (const auto& [t, kib] : r.memory) memory << r.number << " " << fixed(r.start + t) << " " << kib << "\n";
    std::ofstream events(folder_ + "/events.log");
    for (const auto& [time, event] : events_)
        events << fixed(time, 3) << " " << event.kind << ": " << event.detail << "\n";
}

}  // namespace soak
