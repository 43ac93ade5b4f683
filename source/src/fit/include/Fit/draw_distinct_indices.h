#ifndef FIT_DRAW_DISTINCT_INDICES_H
#define FIT_DRAW_DISTINCT_INDICES_H

#include <vector>

namespace kelvane {
namespace mlq {
namespace fit {

// Draws count distinct indices uniformly from [0, max_index], in draw order.
// The random source is one Mersenne twister (default seed) that lives for the
// whole run of the program: successive calls continue its sequence, so the
// draws are reproducible from program start. When the range holds fewer than
// count indices, count zeros are returned and nothing is drawn.
// Not safe for concurrent callers: they must serialise their calls.
std::vector<unsigned> draw_distinct_indices(unsigned count, unsigned max_index);

} // namespace fit
} // namespace mlq
} // namespace kelvane

#endif // FIT_DRAW_DISTINCT_INDICES_H
