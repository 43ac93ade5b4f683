// Laser configuration files: the entry read from a file's INI text, the
// directory's scan and listing, and descriptions written by an INI writer
// read back (see configurationfilefuzzcheck.h for the rules).
#include "configurationfilefuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exported configuration is a few kilobytes.
    if (size > 32768)
        return 0;
    const std::string broken = fuzzcheck::checkConfigurationFileInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "configuration file fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
