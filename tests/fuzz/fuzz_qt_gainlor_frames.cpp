// The tuning program's stream: frames taken as the bytes arrive, and the
// notifications read from their payloads (see gainlorfuzzcheck.h for the
// input layout and the rules).
#include "gainlorfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Qt 5.15's JSON reader loses the array or object value of a key that stands
// twice in one object (QJsonDocument::fromJson). Qt is built without frame
// pointers, so the stack of such an allocation ends inside the library and
// its name is all a suppression can match; the code fuzzed here allocates
// nothing but through Qt's own containers.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The tuning program's notifications are a few kilobytes.
    if (size > 16384)
        return 0;
    const std::string broken = fuzzcheck::checkGainlorInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "tuning program fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
