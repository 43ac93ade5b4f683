#ifndef WAVEMETER_WAVEMETERLIBRARY_H
#define WAVEMETER_WAVEMETERLIBRARY_H

#include <cstdint>

// The wavelength meter vendor's library "wlmData", opened on the first call of
// one of its functions and never closed. On this platform it is the shared
// library "libwlmData.so", searched on the system's library path only (the
// dynamic loader's path, LD_LIBRARY_PATH included; never the working folder,
// where a planted copy would run). Each function is bound on its first use by
// its ordinal, exported as the symbol "ordinal_<n>".
//
// A failure to bind goes to one handler: a library that cannot be loaded
// writes "Wavemeter DLL not found" to the debug output and raises
// WavelengthNoSoftware; a missing function writes "Failed to get function
// <ordinal>" and raises WavelengthSoftwareIncompatible. Callers that must not
// raise (the probe, channel switching, the notification thread, disconnect)
// catch these. Integer arguments and results are 32 bits, real ones double.
// Every function is callable from any thread.
class WavemeterLibrary
{
public:
    // Signature of the notification function the library calls on its own
    // thread: six 32-bit values, the second of which is the event code.
    using NotificationFunction = void (*)(std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t, std::int32_t, std::int32_t);

    // The library's file name on this platform.
    static const char *fileName();

    // Loads the library unless it is loaded already; false (without any
    // debug line) when it cannot be loaded.
    static bool load();
    // True once the library has been loaded.
    static bool isLoaded();

    // Ordinal 1: server instances and the notification function.
    // (-1, 0, 0, 0): non-zero when a server instance runs; (1, 4, function,
    // 0): installs the notification function, non-zero on success;
    // (1, 1, 0, 0): removes it.
    static std::int32_t instance(std::int32_t request, std::int32_t mode,
                                 NotificationFunction function, std::int32_t reserved);
    // Ordinal 2: a number about the meter (0 type, -5 for no server; 1, 2, 3
    // versions).
    static std::int32_t meterInfo(std::int32_t which);
    // Ordinal 5: temperature in °C (-1000, -1005, -1006: none).
    static double temperature(double reserved);
    // Ordinal 42: 0 stops, 2 starts the measurement; 0 on success.
    static std::int32_t operation(std::int32_t operation);
    // Ordinal 76: frequency of a channel (THz).
    static double frequency(std::int32_t channel, double reserved);
    // Ordinal 77: wavelength of a channel (nm).
    static double wavelength(std::int32_t channel, double reserved);
    // Ordinal 79: number of running servers.
    static std::int32_t serverCount(std::int32_t reserved);
    // Ordinal 87: 1 switches the switcher mode on; 0 on success.
    static std::int32_t switcherMode(std::int32_t mode);
    // Ordinal 88: the channel's period.
    static std::int32_t channelPeriod(std::int32_t channel, std::int32_t which,
                                      std::int32_t reserved);
    // Ordinal 109: switches a channel on (1) or off (0).
    static std::int32_t switchChannel(std::int32_t channel, std::int32_t on,
                                      std::int32_t reserved);
    // Ordinal 127: state of a channel's reading (-3.0: none).
    static double readingState(std::int32_t channel, double reserved);
    // Ordinal 128: number of channels.
    static std::int32_t channelCount(std::int32_t reserved);
    // Ordinal 129: server control. (82, command, 0, 60000, 1) starts the server
    // program (1 or 65 on success); (19, null, 0, -1, 1) ends it.
    static std::int32_t serverControl(std::int32_t action, const char *command,
                                      std::int32_t reserved, std::int32_t timeoutMs,
                                      std::int32_t flags);
    // Ordinal 134: inner air pressure in mbar (-1000, -1005, -1006: none).
    static double pressure(double reserved);
    // Ordinal 136: 1 when stored background characteristics exist.
    static std::int32_t backgroundStored(std::int32_t reserved);
    // Ordinal 137: measures the background; 0 on success.
    static std::int32_t measureBackground(std::int32_t mode);

private:
    // The function of the ordinal, loading the library and binding it on
    // first use; raises through the failure handler.
    static void *function(int ordinal);
    template <typename Fn>
    static Fn bound(int ordinal)
    {
        return reinterpret_cast<Fn>(function(ordinal));
    }
};

#endif // WAVEMETER_WAVEMETERLIBRARY_H
