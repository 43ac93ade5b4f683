#include "Fit/draw_distinct_indices.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace kelvane {
namespace mlq {
namespace fit {

namespace {

// A uniform index in [0, range - 1] for 1 <= range <= 2^32, by multiply-and-shift
// of the 32-bit output with rejection of the biased low products.
std::uint64_t uniformIndex(std::mt19937 &engine, std::uint64_t range)
{
    constexpr std::uint64_t twoTo32 = std::uint64_t(1) << 32;
    if (range == twoTo32)
        return static_cast<std::uint32_t>(engine());

    std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
    std::uint64_t low = product & 0xffffffffu;
    if (low < range) {
        const std::uint64_t threshold = (twoTo32 - range) % range;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
            low = product & 0xffffffffu;
        }
    }
    return product >> 32;
}

} // namespace

std::vector<unsigned> draw_distinct_indices(unsigned count, unsigned max_index)
{
    // The program-wide generator: default-constructed (seed 5489) on the first
    // call, never reseeded.
    static std::mt19937 engine;

    std::vector<unsigned> indices(count, 0u);
    const std::uint64_t range = static_cast<std::uint64_t>(max_index) + 1;
    if (range < count)
        return indices;

    unsigned filled = 0;
    while (filled < count) {
        const unsigned index = static_cast<unsigned>(uniformIndex(engine, range));
        const auto end = indices.begin() + filled;
        if (std::find(indices.begin(), end, index) == end)
            indices[filled++] = index;
    }
    return indices;
}

} // namespace fit
} // namespace mlq
} // namespace kelvane
