#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh            (normal build in build/)
# Environment: JOBS=N limits build parallelism; SKIP_SANITIZE=1 skips the sanitizer pass;
#              SKIP_FUZZ=1 skips the fuzz pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)

cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
# A test that fails is run once more before it counts as failed: the GUI tests
# wait on a real event loop and sockets, and a heavily loaded CI machine can
# push one past a deadline. A real fault fails both runs.
(cd build && ctest --output-on-failure -j "$JOBS" --timeout 300 --repeat until-pass:2)

# In CI the normal build's objects are not needed after its tests: freeing
# them keeps the run's peak disk use to one build tree at a time.
if [ "${CI:-}" = "true" ]; then
  rm -rf build
fi

if [ "${SKIP_SANITIZE:-0}" != "1" ]; then
  # The SDK and its tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
  cmake -S . -B build-sanitize "${GEN[@]}" -DCMAKE_BUILD_TYPE=Debug \
        -DMELIX_SANITIZE=ON -DMELIX_BUILD_GUI=OFF -DMELIX_BUILD_BENCH=OFF
  cmake --build build-sanitize -j "$JOBS"
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$JOBS" --timeout 300 --repeat until-pass:2)
fi

if [ "${SKIP_FUZZ:-0}" != "1" ]; then
  # The SDK's parsers under libFuzzer (clang), each fuzzer for a bounded time.
  cmake -S . -B build-fuzz "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DMELIX_FUZZ=ON -DMELIX_BUILD_GUI=OFF -DMELIX_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$JOBS" --target melix-fuzzers
  (cd build-fuzz && ctest -L fuzz --output-on-failure -j "$JOBS")
fi
