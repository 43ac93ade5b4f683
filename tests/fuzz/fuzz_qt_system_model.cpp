// System-model strings: the interpreter over any text, user level and Orvalin
// fitting (see systemmodelfuzzcheck.h for the input layout and the rules).
#include "systemmodelfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A model string is short; longer inputs only slow the search down.
    if (size > 4096)
        return 0;
    const std::string broken = fuzzcheck::checkSystemModelInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "system model fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
