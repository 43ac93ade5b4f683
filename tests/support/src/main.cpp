// scripted-controller: serves a device description on the command, monitoring and discovery ports until it is
// stopped with Ctrl+C or SIGTERM, for running the GUI against a controller on this machine.

#include "testpeer/demonstration.h"
#include "testpeer/scriptedcontroller.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The stream is a parameter because requested help goes to standard output, while the text after a
// bad option goes to standard error.
void usage(std::ostream& out)
{
    out << "Usage: scripted-controller [options]\n"
           "  --description FILE     device description to serve (default: the test description)\n"
           "  --host ADDRESS         address to listen on (default 127.0.0.1)\n"
           "  --cmd-port N           command-line port (default 1998, 0: chosen by the system)\n"
           "  --mon-port N           monitoring-line port (default 1999, 0: chosen by the system)\n"
           "  --no-monitor           no monitoring line\n"
           "  --discovery-port N     answer discovery datagrams on this port (60010 is the standard one)\n"
           "  --discovery-address A  address the discovery responder binds to (default: --host)\n"
           "  --serial               also serve a serial line on a pseudo terminal\n"
           "  --user-level N         user level of new connections (default 3)\n"
           "  --password LEVEL=TEXT  password of a user level\n"
           "  --set PATH=LITERAL     initial value of a parameter (repeatable)\n"
           "  --push-mode MODE       onchange (default), always or manual\n"
           "  --demo-drift           act as a demonstration controller: settings inside the program's\n"
           "                         lists, subscribed read-only real values wandering slowly around\n"
           "                         the value they had when first subscribed (from zero: upwards),\n"
           "                         scope traces and lock candidates at each scope's refresh rate,\n"
           "                         the wide scan's recording and the SMC scan records\n"
           "  --help                 this text\n";
}

// The range is checked here because callers cast the result to 16 bits, where 65536 would silently
// turn into 0. Zero is allowed and asks the system to choose a port.
int portNumber(const std::string& text)
{
    const int value = std::stoi(text);
    if (value < 0 || value > 65535) throw std::out_of_range("port out of range: " + text);
    return value;
}

std::pair<std::string, std::string> assignment(const std::string& text)
{
    // Splits at the first equals sign, so the value may contain more of them: "a=b=c" gives "a"
    // and "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) throw std::invalid_argument("expected NAME=VALUE: " + text);
    return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace

// Reads all options first, then runs the controller until a stop signal arrives. The exit code is
// 0 after a normal stop or --help, 1 when setting up or running fails, and 2 for a bad command
// line.
int main(int argc, char** argv)
{
    testpeer::ControllerOptions options;
    options.commandPort = 1998;
    options.monitorPort = 1999;
    std::string description = testpeer::ScriptedController::testDescriptionPath();
    // Values and passwords are only collected during parsing, since the controller does not exist
    // until the description and options are known. They are applied later in the order given.
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<int, std::string>> passwords;
    testpeer::PushMode pushMode = testpeer::PushMode::OnChange;
    bool demoDrift = false;

    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the following argument and moves i past it, so the loop does not read a value
            // as an option. As the last argument, an option that needs a value throws.
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
                return argv[++i];
            };
            if (arg == "--help" || arg == "-h") {
                usage(std::cout);
                return 0;
            } else if (arg == "--description") {
                description = next();
            } else if (arg == "--host") {
                options.host = next();
            } else if (arg == "--cmd-port") {
                options.commandPort = static_cast<std::uint16_t>(portNumber(next()));
            } else if (arg == "--mon-port") {
                options.monitorPort = static_cast<std::uint16_t>(portNumber(next()));
            } else if (arg == "--no-monitor") {
                options.monitorLine = false;
            } else if (arg == "--discovery-port") {
                // Naming a port is what switches discovery on; --discovery-address alone only
                // records the address.
                options.discovery = true;
                options.discoveryPort = static_cast<std::uint16_t>(portNumber(next()));
            } else if (arg == "--discovery-address") {
                options.discoveryAddress = next();
            } else if (arg == "--serial") {
                options.serial = true;
            } else if (arg == "--user-level") {
                options.initialUserLevel = std::stoi(next());
            } else if (arg == "--password") {
                auto [level, password] = assignment(next());
                // A level that does not start with a number makes std::stoi throw, which ends in
                // the usage text and exit code 2 like other bad options.
                passwords.emplace_back(std::stoi(level), password);
            } else if (arg == "--set") {
                values.push_back(assignment(next()));
            } else if (arg == "--push-mode") {
                const std::string mode = next();
                if (mode == "onchange")
                    pushMode = testpeer::PushMode::OnChange;
                else if (mode == "always")
                    pushMode = testpeer::PushMode::Always;
                else if (mode == "manual")
                    pushMode = testpeer::PushMode::Manual;
                else
                    throw std::invalid_argument("unknown push mode " + mode);
            } else if (arg == "--demo-drift") {
                demoDrift = true;
            } else {
                throw std::invalid_argument("unknown option " + arg);
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "scripted-controller: " << error.what() << "\n";
        usage(std::cerr);
        return 2;
    }

    // Block the stop signals before the server thread starts, so that only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the signal mask of its creator, so this has to come before anything
    // that may start one.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        testpeer::ScriptedController controller(testpeer::DeviceModel::fromFile(description), options);
        // The demonstration's settings first, so that the values given with --set win.
        std::optional<testpeer::Demonstration> demonstration;
        // Declared after the controller it is built on, the demonstration is destroyed before it,
        // also when an exception leaves this block.
        if (demoDrift) demonstration.emplace(controller);
        for (const auto& [path, literal] : values) controller.setValue(path, literal);
        for (const auto& [level, password] : passwords) controller.setPassword(level, password);
        controller.setPushMode(pushMode);
        // Values, passwords and push mode are in place before the controller starts, so a client
        // does not meet a half-configured one.
        controller.start();

        std::cout << "description: " << description << "\n";
        // The ports are asked from the controller, not taken from the options, because an option
        // of 0 leaves the choice to the system. With --cmd-port 0, this line is how the user
        // learns the number.
        std::cout << "command port: " << controller.commandPort() << "\n";
        if (options.monitorLine) std::cout << "monitoring port: " << controller.monitorPort() << "\n";
        if (options.discovery) std::cout << "discovery port: " << controller.discoveryPort() << "\n";
        if (options.serial) std::cout << "serial device: " << controller.serialPath() << "\n";
        if (demoDrift)
            std::cout << "demonstration: system model \"" << testpeer::Demonstration::kSystemModel
                      << "\", drifting measured values, scope data, recordings\n";
        // The main thread is about to block for an unlimited time. Without the flush, a program
        // reading this output through a pipe might not see the ports until exit.
        std::cout << std::flush;

        if (demonstration) demonstration->start();
        int received = 0;
        // Sleeps until SIGINT or SIGTERM is pending. Either one leads to the same orderly stop, so
        // the number received is not looked at.
        sigwait(&signals, &received);
        // Stopped in the reverse order of starting, so the demonstration no longer works on the
        // controller while that shuts down.
        if (demonstration) demonstration->stop();
        controller.stop();
    } catch (const std::exception& error) {
        // Reached, for example, when the description cannot be opened or is not valid XML. The
        // usage text is left out because the command line itself was understood.
        std::cerr << "scripted-controller: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
