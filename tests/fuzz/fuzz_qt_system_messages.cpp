// System-message lines: the column reader over any text (see
// systemmessagesfuzzcheck.h for the rules).
#include "systemmessagesfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The controller's message lists are a few kilobytes.
    if (size > 16384)
        return 0;
    const std::string broken = fuzzcheck::checkSystemMessagesInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "system messages fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
