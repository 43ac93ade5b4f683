#!/usr/bin/env bash
# Installs what is missing, builds, and starts the GUI program.
# With arguments (for example --host 192.168.1.20) it starts only the program with them.
# Without arguments it first starts the scripted test controller serving the product's
# device description on free loopback ports as a demonstration controller (slowly changing
# measured values, live scope traces, lock candidates, the wide scan's recording, SMC scan records,
# settings inside the program's lists), connects the program to it, and ends the controller when
# the program ends: a demonstration without hardware.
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
  echo "     xvfb-run -a scripts/run.sh $*"
  exit 1
fi
if [ "$#" -gt 0 ]; then
  exec "$PROGRAM" "$@"
fi

source scripts/demo-controller.sh
start_demo_controller
trap 'kill "$DEMO_CONTROLLER_PID" 2>/dev/null || true' EXIT
echo "run: no --host given: a scripted demonstration controller serves the product's description"
echo "     on 127.0.0.1, command port $CMD_PORT, monitoring port $MON_PORT (model \"$DEMO_MODEL\")."
echo "     Its measured values change slowly, as a device's would, and its signal displays, wide scan,"
echo "     Bode plots and SMC scans show data."
echo "     Start with --host ADDRESS to connect to a real controller."
"$PROGRAM" --host 127.0.0.1 --cmd-port "$CMD_PORT" --mon-port "$MON_PORT"
