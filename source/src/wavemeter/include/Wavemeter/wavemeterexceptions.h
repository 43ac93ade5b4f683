#ifndef WAVEMETER_WAVEMETEREXCEPTIONS_H
#define WAVEMETER_WAVEMETEREXCEPTIONS_H

#include <exception>

// What a connect of the wavelength meter raises. Callers catch them as
// std::exception and show or log what(); the library's own numbers appear only
// in the debug output.

// The meter software reports no server instance, or refuses to measure the
// background, to stop or to start the measurement, or to take the callback.
class WavelengthDeviceError : public std::exception
{
public:
    const char *what() const noexcept override { return "Error accessing WLM"; }
};

// The meter library cannot be loaded.
class WavelengthNoSoftware : public std::exception
{
public:
    const char *what() const noexcept override { return "Failed to access WLM software"; }
};

// The meter library lacks a function the program calls.
class WavelengthSoftwareIncompatible : public std::exception
{
public:
    const char *what() const noexcept override { return "WLM software incompatible"; }
};

// No meter server runs and no server program is configured to start one.
class WavelengthSoftwareNotRunning : public std::exception
{
public:
    const char *what() const noexcept override { return "WLM software not running"; }
};

// The library failed to start the configured server program.
class WavelengthSoftwareNotStartable : public std::exception
{
public:
    const char *what() const noexcept override { return "Failed to start WLM software"; }
};

#endif // WAVEMETER_WAVEMETEREXCEPTIONS_H
