// scripted-controller: serves a device description on the command, monitoring and discovery ports until it is
// stopped with Ctrl+C or SIGTERM, for running the GUI against a controller on this machine.

#include "testpeer/scriptedcontroller.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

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
           "  --demo-drift           let subscribed read-only real values wander slowly around the value\n"
           "                         they had when first subscribed (from zero: upwards), as a\n"
           "                         demonstration controller\n"
           "  --help                 this text\n";
}

int portNumber(const std::string& text)
{
    const int value = std::stoi(text);
    if (value < 0 || value > 65535) throw std::out_of_range("port out of range: " + text);
    return value;
}

std::pair<std::string, std::string> assignment(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) throw std::invalid_argument("expected NAME=VALUE: " + text);
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Moves the subscribed read-only real parameters (the measured values of a device) on slow sine waves around the
// value each had when it was first seen, so that a program connected for a demonstration shows live values.
// Settable parameters keep the values they are given; other types are left alone.
class DemoDrift {
public:
    static constexpr std::chrono::milliseconds kTick{250};

    explicit DemoDrift(testpeer::ScriptedController& controller) : controller_(controller) {}

    void tick()
    {
        const auto now = std::chrono::steady_clock::now();
        for (const auto& subscription : controller_.subscriptions()) {
            auto wave = waves_.find(subscription.path);
            if (wave == waves_.end()) {
                const testpeer::DeviceObject* object = controller_.model().find(subscription.path);
                if (!object || object->kind != testpeer::ObjectKind::Parameter
                    || object->typeId != testpeer::kTypeReal || object->writeLevel != -1)
                    continue;
                const auto base = testpeer::Literal::number(controller_.value(subscription.path));
                if (!base || !std::isfinite(*base)) continue;
                wave = waves_.emplace(subscription.path, waveFor(subscription.path, *base, now)).first;
            }
            const Wave& w = wave->second;
            const double seconds = std::chrono::duration<double>(now - w.start).count();
            const double angle = 2.0 * M_PI * seconds / w.periodSeconds;
            // Around zero only upwards, so that powers and currents do not turn negative.
            const double swing = w.base != 0.0 ? std::sin(angle) : 1.0 - std::cos(angle);
            const double value = w.base + w.amplitude * swing;
            controller_.setValue(subscription.path, testpeer::Literal::real(value));
        }
    }

private:
    struct Wave {
        std::chrono::steady_clock::time_point start;
        double base = 0.0;
        double amplitude = 1.0;
        double periodSeconds = 30.0;
    };

    // Starts at the value itself and swings by 5 % of it, up or down first (from zero between 0 and 2), one turn
    // in 20 to 59 s; direction and period follow from the name, so that neighbouring values do not move in step.
    static Wave waveFor(const std::string& path, double base, std::chrono::steady_clock::time_point now)
    {
        const std::size_t hash = std::hash<std::string>{}(path);
        Wave wave;
        wave.start = now;
        wave.base = base;
        wave.amplitude = base != 0.0 ? std::fabs(base) * 0.05 * ((hash / 40) % 2 == 0 ? 1.0 : -1.0) : 1.0;
        wave.periodSeconds = 20.0 + double(hash % 40);
        return wave;
    }

    testpeer::ScriptedController& controller_;
    std::map<std::string, Wave> waves_;
};

}  // namespace

int main(int argc, char** argv)
{
    testpeer::ControllerOptions options;
    options.commandPort = 1998;
    options.monitorPort = 1999;
    std::string description = testpeer::ScriptedController::testDescriptionPath();
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<int, std::string>> passwords;
    testpeer::PushMode pushMode = testpeer::PushMode::OnChange;
    bool demoDrift = false;

    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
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
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        testpeer::ScriptedController controller(testpeer::DeviceModel::fromFile(description), options);
        for (const auto& [path, literal] : values) controller.setValue(path, literal);
        for (const auto& [level, password] : passwords) controller.setPassword(level, password);
        controller.setPushMode(pushMode);
        controller.start();

        std::cout << "description: " << description << "\n";
        std::cout << "command port: " << controller.commandPort() << "\n";
        if (options.monitorLine) std::cout << "monitoring port: " << controller.monitorPort() << "\n";
        if (options.discovery) std::cout << "discovery port: " << controller.discoveryPort() << "\n";
        if (options.serial) std::cout << "serial device: " << controller.serialPath() << "\n";
        if (demoDrift) std::cout << "demonstration drift: subscribed read-only real values\n";
        std::cout << std::flush;

        if (demoDrift) {
            DemoDrift drift(controller);
            const auto tick = std::chrono::duration_cast<std::chrono::nanoseconds>(DemoDrift::kTick);
            const timespec timeout{0, static_cast<long>(tick.count())};
            while (sigtimedwait(&signals, nullptr, &timeout) < 0) drift.tick();
        } else {
            int received = 0;
            sigwait(&signals, &received);
        }
        controller.stop();
    } catch (const std::exception& error) {
        std::cerr << "scripted-controller: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
