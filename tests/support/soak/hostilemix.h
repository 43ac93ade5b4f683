#pragma once

// The hostile controller's behaviour, drawn from a seeded random generator: changing and invalid system models,
// garbage, late and unsolicited replies, wrong-typed, huge and error pushes, bursts of 10,000 pushes a second,
// vanishing objects and garbage on the monitoring line, and at the end of each program run a lost connection
// (dropped or cut lines, withheld replies) or a close while the controller misbehaves.

#include "testpeer/scriptedcontroller.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soak {

using Clock = std::chrono::steady_clock;

struct Event {
    std::string kind;
    std::string detail;
};

class HostileMix {
public:
    // How a program run ends.
    enum class Ending {
        LostConnection,  // the controller ends the connection; the program is closed once it has noticed
        CloseNow,        // the program is closed at once while the controller misbehaves
    };

    HostileMix(testpeer::ScriptedController& controller, std::uint64_t seed);

    // Values a program accepts as a device at the start: a valid model, an identity, a supported firmware.
    void prepare();
    std::chrono::milliseconds nextGap();
    // Applies one event drawn at random.
    Event apply(Clock::time_point now);
    // Takes back the temporary events that are due (push errors, vanished objects).
    std::vector<Event> restore(Clock::time_point now);
    // Ends the program's run in one of the ways drawn at random.
    Event end(Ending& ending);

private:
    struct Undo {
        Clock::time_point due;
        enum { PushError, Present } what;
        std::string path;
    };

    std::string pickPath();
    const testpeer::DeviceObject* parameter(const std::string& path) const;
    std::string validLiteral(const testpeer::DeviceObject& object);
    std::string wrongLiteral(const testpeer::DeviceObject& object);
    std::string hugeLiteral(std::string& what);
    std::string garbageBytes(std::size_t maximum);
    int uniform(int low, int high);
    double real(double low, double high);

    Event model();
    Event invalidModel();
    Event garbageReplies();
    Event lateReplies();
    Event unsolicited();
    Event values();
    Event wrongTypedPush();
    Event hugePush();
    Event errorPush();
    Event stickyPushError(Clock::time_point now);
    Event burst();
    Event monitorGarbage();
    Event vanish(Clock::time_point now);

    testpeer::ScriptedController& controller_;
    std::mt19937_64 random_;
    std::vector<std::string> parameters_;  // settable and read-only parameters with a value, in tree order
    std::vector<std::string> subsystems_;
    std::vector<Undo> undo_;
};

}  // namespace soak
