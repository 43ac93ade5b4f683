#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks detected) and runs every test there, then
# the fuzzers for a bounded time each.
# Usage: scripts/test.sh
# Environment: JOBS=N limits build parallelism (default: the number of cores);
#              TEST_JOBS=N tests run at once (default: twice JOBS, since most
#              tests wait on sockets and event loops part of the time);
#              SKIP_FUZZ=1 skips the fuzz pass.
# The normal (unsanitized) build is what scripts/run.sh and the benchmarks use.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
TEST_JOBS=${TEST_JOBS:-$((2 * JOBS))}
GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)

# Every test under the sanitizers: the SDK, the Qt libraries, the product
# modules, the test peers and the program itself. The product's code keeps
# some optimisation (-O1); the tests' own code is compiled without
# (CMakeLists.txt). Reports stop the program at the first one; leaks of Qt's
# own are suppressed by cmake/sanitizers/lsan.supp. No test is run twice.
cmake -S . -B build-sanitize "${GEN[@]}" -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
      -DMELIX_SANITIZE=ON -DMELIX_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$JOBS"
status=0
(cd build-sanitize && ctest --output-on-failure -j "$TEST_JOBS" -LE soak \
   --test-output-size-passed 16777216 --output-junit ctest-results.xml) || status=$?

# A skipped test passes its suite: list every one, so none goes unseen.
skipped=$(grep -ohE '\[  SKIPPED \] [A-Za-z0-9_/]+\.[A-Za-z0-9_/]+' build-sanitize/ctest-results.xml \
          2>/dev/null | sed 's/\[  SKIPPED \] //' | sort -u || true)
if [ -n "$skipped" ]; then
  echo "Skipped tests:"
  printf '  %s\n' $skipped
else
  echo "Skipped tests: none"
fi
if [ "$status" -ne 0 ]; then
  exit "$status"
fi

# The hostile-controller soak, alone (it measures the program's answers).
if (cd build-sanitize && ctest -N -L soak | grep -q "Total Tests: [1-9]"); then
  (cd build-sanitize && ctest --output-on-failure -L soak)
fi

# In CI the sanitized build is not needed after its tests: freeing it keeps
# the run's peak disk use to one build tree at a time.
if [ "${CI:-}" = "true" ]; then
  rm -rf build-sanitize
fi

if [ "${SKIP_FUZZ:-0}" != "1" ]; then
  # The parsers of outside input under libFuzzer (clang), each fuzzer for a
  # bounded time.
  cmake -S . -B build-fuzz "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DMELIX_FUZZ=ON -DMELIX_BUILD_GUI=OFF -DMELIX_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$JOBS" --target melix-fuzzers
  (cd build-fuzz && ctest -L fuzz --output-on-failure -j "$JOBS")
fi
