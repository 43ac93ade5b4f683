// Configuration listings of the controller: the lines, their entries and the
// current configuration (see configurationlistingfuzzcheck.h for the input
// layout and the rules).
#include "configurationlistingfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A head's listing holds a few dozen lines.
    if (size > 16384)
        return 0;
    const std::string broken = fuzzcheck::checkConfigurationListingInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "configuration listing fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
