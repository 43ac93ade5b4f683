// Float32 arrays of the controller: SMC scan records, optimisation progress
// data and the lock background trace (see floatarrayfuzzcheck.h for the
// rules).
#include "floatarrayfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Longer arrays only repeat what a few kilobytes show and slow the search.
    if (size > 4096)
        return 0;
    const std::string broken = fuzzcheck::checkFloatArrayInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "float array fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
