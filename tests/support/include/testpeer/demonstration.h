#pragma once

// A demonstration controller on top of the scripted controller: settings inside the lists the program offers,
// measured values that wander slowly, and the data the program's displays read (scope traces and lock
// candidates as tagged data blocks at each scope's refresh rate, the wide scan's recording, the single-mode
// control's scan records), so that a program connected to it shows live data without hardware.

#include "testpeer/scriptedcontroller.h"

#include <chrono>
#include <memory>

namespace testpeer {

class Demonstration {
public:
    // How often the demonstration looks at the controller; scope data follow each scope's own refresh rate.
    static constexpr Milliseconds kTick{50};

    // The laser heads the demonstration controller reports: a master laser with amplifier and frequency
    // doubling under single-mode control, and a plain master laser.
    static constexpr const char* kSystemModel = "1:DL-TA-SHG-servo 2:DL";

    // Gives the controller the demonstration's identity and settings, its first data and the recorder's
    // download command. Call it before the controller's own initial values are set, so that those win, and
    // before the controller's start().
    explicit Demonstration(ScriptedController& controller);
    ~Demonstration();  // stops the thread
    Demonstration(const Demonstration&) = delete;
    Demonstration& operator=(const Demonstration&) = delete;

    // Runs tick() every kTick on a thread of its own until stop(); stop() is safe to call twice.
    void start();
    void stop();

    // One step at that time: moves the measured values, names the channels after the signals they show, and
    // renews every scope's data once its refresh interval has passed. Thread-safe like the controller.
    void tick(std::chrono::steady_clock::time_point now);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testpeer
