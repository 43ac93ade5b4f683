// Tagged data blocks of byte-array parameters: the parser, the block reader,
// the lock-point records and the dispatch over any bytes (see
// datablockfuzzcheck.h for the rules).
#include "datablockfuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 65536)
        return 0;
    const std::string broken = fuzzcheck::checkDataBlockInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "data block fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
