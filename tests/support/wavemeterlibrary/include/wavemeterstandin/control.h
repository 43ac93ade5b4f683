#pragma once

// Control of the stand-in wavelength meter library (libwlmData.so built from this folder).
//
// The stand-in exports the functions the program calls as "ordinal_<n>" and one more function,
// wavemeter_standin_control(), which returns the object below. A test opens the same library the program
// opens (dlopen("libwlmData.so") with LD_LIBRARY_PATH pointing at the variant's folder) and scripts it:
//
//   auto *control = wavemeterstandin::control();   // dlopen + dlsym; null when the library is not found
//   control->reset();
//   control->setResult(1, -1, 0);                   // no server instance runs
//   control->setReading(1, 780.25, 384.23);         // channel 1: wavelength nm, frequency THz
//   control->notify(42);                            // delivered on the library's own thread
//   control->waitIdle(5000);
//
// Every function is thread-safe. Results are looked up by (ordinal, key), then (ordinal, kAnyKey); the key
// is the call's first integer argument. Ordinals 76, 77 and 127 answer from the channel's reading instead.
// Defaults after reset() are those of a meter whose server runs and which measures nothing yet:
//   1: 1 (a server instance runs; the notification function is taken)   2: 0 -> 5, 1 -> 1234, 2 -> 5678,
//   3 -> 910   5: 23.5   42: 0   79: 1   87: 0   88: 150   109: 0   128: 8   129: 1   134: 1013.25
//   136: 1   137: 0   127: -3.0 for a channel without a reading.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace wavemeterstandin {

constexpr int kAnyKey = INT_MIN;

// One call of an ordinal as the library received it. For ordinal 1 the third integer is 1 when a
// notification function was passed, else 0.
struct Call {
    int ordinal = 0;
    std::vector<long long> ints;
    std::vector<double> reals;
    bool hasText = false;  // ordinal 129: a command text was passed (not null)
    std::string text;
};

class Control {
public:
    virtual ~Control() = default;

    // Defaults, no readings, no notification function, an empty call log; queued notifications are dropped.
    virtual void reset() = 0;
    virtual void setResult(int ordinal, int key, double value) = 0;
    // What ordinals 77 (wavelength, nm), 76 (frequency, THz) and 127 (0.0: a reading) give for the channel.
    virtual void setReading(int channel, double wavelengthNm, double frequencyTHz) = 0;
    // The channel has no reading: ordinal 127 gives -3.0 (77 and 76 keep their last values).
    virtual void clearReading(int channel) = 0;

    virtual std::vector<Call> calls() const = 0;
    virtual void clearCalls() = 0;
    virtual bool notificationInstalled() const = 0;

    // Queues a notification with the event code; the library's thread calls the installed notification
    // function with (1, code, 0, 0, 0, 0). Nothing is delivered while none is installed.
    virtual void notify(int code) = 0;
    // Until every queued notification has been delivered (or dropped); false after the deadline.
    virtual bool waitIdle(int timeoutMs) = 0;
};

using ControlFunction = Control *(*)();

// The control of the stand-in the dynamic loader finds by the library's name, or null.
inline Control *control()
{
    void *handle = dlopen("libwlmData.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto function = reinterpret_cast<ControlFunction>(dlsym(handle, "wavemeter_standin_control"));
    return function ? function() : nullptr;
}

}  // namespace wavemeterstandin
