#ifndef WAVEMETER_TESTS_REFERENCEDEVIATES_H
#define WAVEMETER_TESTS_REFERENCEDEVIATES_H

namespace wavemetertest {

// The first standard normal deviates from a generator seeded 1, computed with
// exact integer arithmetic for the generator (x <- 48271 x mod 2^31-1) and
// IEEE doubles for the rest, in Python:
//   U = ((x1 - 1) + (x2 - 1) * R) / R^2 with R = 2^31 - 2
//   u, v = 2U - 1 until s = u^2 + v^2 < 1 and u, v != 0; u f first, then v f,
//   f = sqrt(-2 ln s / s), with u, v scaled by 2^-ilogb(max(|u|,|v|)) and
//   ln s = ln(scaled s) + k ln 4 when s <= 1e-4.
inline constexpr double kFirstDeviates[] = {
    -1.2397359036589184, -0.4074717867378767, 1.612009433731399,   0.39977066170883935,
    1.3828016699156287,  0.052318741027651945, -0.9041465054892895, 1.870653308157807};
// The first pair whose s is at most 1e-4 gives the deviates 17610 and 17611.
inline constexpr int kFirstTinyPairIndex = 17610;
inline constexpr double kFirstTinyPair[] = {-3.1415674989057, -3.0340134334890636};

} // namespace wavemetertest

#endif // WAVEMETER_TESTS_REFERENCEDEVIATES_H
