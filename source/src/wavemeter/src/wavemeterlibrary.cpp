/*
 * Loads the meter library at run time and calls its functions by ordinal. Each wrapper names an
 * ordinal and a function type; function() loads the library if needed, looks the symbol up once
 * and keeps the address in a process-wide table. Failures surface as exceptions from the wrappers,
 * while load() and isLoaded() just answer true or false.
 */
#include "wavemeterlibrary.h"

#include "Wavemeter/wavemeterexceptions.h"

#include <QDebug>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace {

// Highest ordinal the program calls.
constexpr int kMaxOrdinal = 137;

// The mutex guards the handle and the lookups. The table entries are atomic so that functions
// already found can be read without it; null means not looked up successfully yet.
struct Binding
{
    std::mutex mutex;
    void *handle = nullptr;
    std::array<std::atomic<void *>, kMaxOrdinal + 1> functions{};
};

Binding &binding()
{
    static Binding instance;
    return instance;
}

// Under the binding's mutex. A bare file name: the dynamic loader searches
// only its library path, never the working folder.
bool loadLocked(Binding &b)
{
    // A failed load leaves the handle null, so the next call tries again.
    if (!b.handle)
        b.handle = dlopen(WavemeterLibrary::fileName(), RTLD_NOW | RTLD_LOCAL);
    return b.handle != nullptr;
}

} // namespace

const char *WavemeterLibrary::fileName()
{
    return "libwlmData.so";
}

bool WavemeterLibrary::load()
{
    Binding &b = binding();
    std::lock_guard<std::mutex> lock(b.mutex);
    return loadLocked(b);
}

// Unlike load(), this never opens the library, which lets disconnectMeter() ask without side
// effects.
bool WavemeterLibrary::isLoaded()
{
    Binding &b = binding();
    std::lock_guard<std::mutex> lock(b.mutex);
    return b.handle != nullptr;
}

void *WavemeterLibrary::function(int ordinal)
{
    Binding &b = binding();
    if (ordinal >= 0 && ordinal <= kMaxOrdinal) {
        // The acquire pairs with the release store below. Two threads that both miss here take the
        // mutex in turn and find the same address, so the second store is harmless.
        if (void *known = b.functions[ordinal].load(std::memory_order_acquire))
            return known;
    }
    std::lock_guard<std::mutex> lock(b.mutex);
    if (!loadLocked(b)) {
        qDebug().noquote() << "Wavemeter DLL not found";
        throw WavelengthNoSoftware();
    }
    // Ordinal 42, for example, is looked up as "ordinal_42". An ordinal outside the table is not
    // looked up at all and raises like a missing symbol.
    const std::string symbol = "ordinal_" + std::to_string(ordinal);
    void *found = (ordinal >= 0 && ordinal <= kMaxOrdinal) ? dlsym(b.handle, symbol.c_str()) : nullptr;
    if (!found) {
        qDebug().noquote().nospace() << "Failed to get function " << ordinal;
        throw WavelengthSoftwareIncompatible();
    }
    b.functions[ordinal].store(found, std::memory_order_release);
    return found;
}

std::int32_t WavemeterLibrary::instance(std::int32_t request, std::int32_t mode,
                                        NotificationFunction function, std::int32_t reserved)
{
    using Fn = std::int32_t (*)(std::int32_t, std::int32_t, NotificationFunction, std::int32_t);
    // The type must match the library's function exactly: the symbol lookup carries no signature,
    // so neither compiler nor loader would notice a wrong one.
    return bound<Fn>(1)(request, mode, function, reserved);
}

std::int32_t WavemeterLibrary::meterInfo(std::int32_t which)
{
    return bound<std::int32_t (*)(std::int32_t)>(2)(which);
}

double WavemeterLibrary::temperature(double reserved)
{
    return bound<double (*)(double)>(5)(reserved);
}

std::int32_t WavemeterLibrary::operation(std::int32_t operation)
{
    return bound<std::int32_t (*)(std::int32_t)>(42)(operation);
}

double WavemeterLibrary::frequency(std::int32_t channel, double reserved)
{
    return bound<double (*)(std::int32_t, double)>(76)(channel, reserved);
}

double WavemeterLibrary::wavelength(std::int32_t channel, double reserved)
{
    return bound<double (*)(std::int32_t, double)>(77)(channel, reserved);
}

std::int32_t WavemeterLibrary::serverCount(std::int32_t reserved)
{
    return bound<std::int32_t (*)(std::int32_t)>(79)(reserved);
}

std::int32_t WavemeterLibrary::switcherMode(std::int32_t mode)
{
    return bound<std::int32_t (*)(std::int32_t)>(87)(mode);
}

std::int32_t WavemeterLibrary::channelPeriod(std::int32_t channel, std::int32_t which,
                                             std::int32_t reserved)
{
    using Fn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
    return bound<Fn>(88)(channel, which, reserved);
}

std::int32_t WavemeterLibrary::switchChannel(std::int32_t channel, std::int32_t on,
                                             std::int32_t reserved)
{
    using Fn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
    return bound<Fn>(109)(channel, on, reserved);
}

double WavemeterLibrary::readingState(std::int32_t channel, double reserved)
{
    return bound<double (*)(std::int32_t, double)>(127)(channel, reserved);
}

std::int32_t WavemeterLibrary::channelCount(std::int32_t reserved)
{
    return bound<std::int32_t (*)(std::int32_t)>(128)(reserved);
}

std::int32_t WavemeterLibrary::serverControl(std::int32_t action, const char *command,
                                             std::int32_t reserved, std::int32_t timeoutMs,
                                             std::int32_t flags)
{
    using Fn = std::int32_t (*)(std::int32_t, const char *, std::int32_t, std::int32_t, std::int32_t);
    // The command may be null, as it is when disconnectMeter() ends the server.
    return bound<Fn>(129)(action, command, reserved, timeoutMs, flags);
}

double WavemeterLibrary::pressure(double reserved)
{
    return bound<double (*)(double)>(134)(reserved);
}

std::int32_t WavemeterLibrary::backgroundStored(std::int32_t reserved)
{
    return bound<std::int32_t (*)(std::int32_t)>(136)(reserved);
}

std::int32_t WavemeterLibrary::measureBackground(std::int32_t mode)
{
    // This is the highest ordinal in the table; a wrapper with a higher one needs kMaxOrdinal
    // raised, or its calls raise WavelengthSoftwareIncompatible.
    return bound<std::int32_t (*)(std::int32_t)>(137)(mode);
}
