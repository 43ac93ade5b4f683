#!/usr/bin/env bash
# Installs what is missing, builds, and starts the GUI program with the arguments given,
# for example: scripts/run.sh --host 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)
cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"

PROGRAM=build/source/src/melix-kyrpro
if [ ! -x "$PROGRAM" ]; then
  echo "run: the GUI program melix-kyrpro is not part of this build yet."
  echo "run: the SDK (build/sdk/libnexal-sdk.so) and the scripted controller"
  echo "     (build/tests/support/scripted-controller) are built."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found. Start it under a virtual display with:"
  echo "     xvfb-run -a $PROGRAM $*"
  exit 1
fi
exec "$PROGRAM" "$@"
