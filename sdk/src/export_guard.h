// Keeps exceptions inside the library: every export body runs in guarded().
#ifndef NEXAL_EXPORT_GUARD_H
#define NEXAL_EXPORT_GUARD_H

#include <exception>

// Logs a failure of the library's own machinery at level 3.
void report_export_failure(const char *where, const char *what) noexcept;

template <class R, class F>
R guarded(const char *where, R fallback, F &&body) noexcept
{
    try {
        return body();
    } catch (const std::exception &e) {
        report_export_failure(where, e.what());
    } catch (...) {
        report_export_failure(where, "unknown exception");
    }
    return fallback;
}

template <class F>
void guarded_void(const char *where, F &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &e) {
        report_export_failure(where, e.what());
    } catch (...) {
        report_export_failure(where, "unknown exception");
    }
}

#endif
