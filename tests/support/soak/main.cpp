// melix-soak: runs the GUI program under X against a hostile scripted controller for a given time and reports
// crashes, sanitizer reports, freezes of its window and its resident memory.

#include "soak.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The handler writes this flag and the soak's loops read it through the reference given to Soak.
// volatile keeps each read a real one, and sig_atomic_t makes the store a single step, so the
// handler can run in the middle of any loop.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag, because little else may be done inside a signal handler. The wait
// loops look at it between short waits, then stop the program and still write the report.
void requestStop(int)
{
    stopRequested = 1;
}

void usage(std::ostream& out)
{
    out << "Usage: melix-soak --program PATH --description FILE [options]\n"
           "  --program PATH       the GUI program (melix-kyrpro) to run\n"
           "  --description FILE   device description the controller serves (the build's device-control.xml)\n"
           "  --seed N             seed of the controller's random behaviour (default 1)\n"
           "  --duration SECONDS   how long the program is attacked (default 600)\n"
           "  --report FILE        where the report goes (default soak-report.txt); the program's output,\n"
           "                       the event list and stacks go to the folder FILE.d\n"
           "  --wrapper COMMAND    run the program under COMMAND (words split at spaces, \"{run}\" replaced by\n"
           "                       the run's number), e.g. \"heaptrack -o heap-{run}\"; the soak watches the\n"
           "                       program started below it\n"
           "The program runs on $DISPLAY, or on an Xvfb display of its own when DISPLAY is not set.\n"
           "Exit status: 0 nothing found, 1 crash, sanitizer report, freeze or hang found, 2 wrong use or\n"
           "no start possible, 3 interrupted.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    soak::Options options;
    options.report = "soak-report.txt";
    // One handler covers the whole parse: std::stoull and std::stol throw on text that does not
    // begin with a number or is out of range, and those errors end in the usage text and status 2
    // like the ones thrown here.
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the word after the current option. It moves the loop's own index, captured by
            // reference, so the value is not read again as an option: with "--seed 7" the next
            // round starts after the 7.
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
                return argv[++i];
            };
            if (arg == "--help" || arg == "-h") {
                usage(std::cout);
                return 0;
            } else if (arg == "--program") {
                options.program = next();
            } else if (arg == "--description") {
                options.description = next();
            } else if (arg == "--seed") {
                options.seed = std::stoull(next());
            } else if (arg == "--duration") {
                const long seconds = std::stol(next());
                if (seconds <= 0) throw std::invalid_argument("the duration must be positive");
                options.duration = std::chrono::seconds(seconds);
            } else if (arg == "--wrapper") {
                // Words are split at any white space and quotes have no meaning here, so an
                // argument of the wrapper cannot itself contain a space. A repeated --wrapper
                // replaces the earlier one.
                std::istringstream words(next());
                options.wrapper.clear();
                for (std::string word; words >> word;) options.wrapper.push_back(word);
                if (options.wrapper.empty()) throw std::invalid_argument("the wrapper command is empty");
            } else if (arg == "--report") {
                options.report = next();
            } else {
                throw std::invalid_argument("unknown option " + arg);
            }
        }
        if (options.program.empty() || options.description.empty())
            throw std::invalid_argument("--program and --description are needed");
    } catch (const std::exception& error) {
        std::cerr << "melix-soak: " << error.what() << "\n";
        usage(std::cerr);
        return 2;
    }

    struct sigaction action;
    // Zeroed flags mean no SA_RESTART, so a blocking system call may come back early with EINTR
    // when a signal arrives. The handlers are in place before the Soak is made, so a signal during
    // its setup is noted too.
    std::memset(&action, 0, sizeof action);
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);

    try {
        // The constructor can already throw, for instance when the report folder cannot be made.
        // Such errors reach the handler below and give status 2, while run() turns errors of its
        // own start and run loop into a report and a status.
        soak::Soak soak(options, stopRequested);
        const int status = soak.run();
        std::cerr << "melix-soak: report in " << options.report << "\n";
        return status;
    } catch (const std::exception& error) {
        std::cerr << "melix-soak: " << error.what() << "\n";
        return 2;
    }
}
