// Chunks of the wide-scan recorder's export: the index, the columns and their
// samples (see widescanchunkfuzzcheck.h for the rules).
#include "widescanchunkfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A chunk of 1024 samples in three columns is 12 kilobytes.
    if (size > 32768)
        return 0;
    const std::string broken = fuzzcheck::checkWideScanChunkInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "wide-scan chunk fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
