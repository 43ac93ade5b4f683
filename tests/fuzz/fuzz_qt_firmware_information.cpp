// The controller's firmware information files: the text read from a
// downloaded file (see firmwareinformationfuzzcheck.h for the rules).
#include "firmwareinformationfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Installation logs run to tens of kilobytes.
    if (size > 65536)
        return 0;
    const std::string broken = fuzzcheck::checkFirmwareInformationInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "firmware information fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
