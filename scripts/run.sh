#!/usr/bin/env bash
# Installs what is missing, builds, and starts the GUI program.
# With arguments (for example --host 192.168.1.20) it starts only the program with them.
# Without arguments it first starts the scripted test controller serving the product's
# device description on free loopback ports, with slowly changing measured values, connects
# the program to it, and ends the controller when the program ends: a demonstration without
# hardware.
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

CONTROLLER=build/tests/support/scripted-controller
DESCRIPTION=build/source/src/devicedescription/device-control.xml
PORTS=$(mktemp)
# Its measured (read-only) values wander slowly around their start values and are pushed when they
# move, as a controller's would; settings stay where the program puts them.
"$CONTROLLER" --description "$DESCRIPTION" --cmd-port 0 --mon-port 0 --demo-drift \
  --set 'system-model="1:DL-TA-SHG-servo 2:DL"' --set 'fw-ver="3.5.0"' \
  --set 'serial-number="DEMO-0001"' --set 'system-label="demo"' \
  --set 'laser1:label="Head 1"' --set 'laser1:product-name="Demo DL-TA-SHG"' \
  --set 'laser2:label="Head 2"' --set 'laser2:product-name="Demo DL"' >"$PORTS" 2>&1 &
CONTROLLER_PID=$!
trap 'kill "$CONTROLLER_PID" 2>/dev/null || true; rm -f "$PORTS"' EXIT
for _ in $(seq 1 50); do
  grep -q "monitoring port:" "$PORTS" && break
  sleep 0.1
done
CMD_PORT=$(sed -n 's/^command port: //p' "$PORTS")
MON_PORT=$(sed -n 's/^monitoring port: //p' "$PORTS")
if [ -z "$CMD_PORT" ] || [ -z "$MON_PORT" ]; then
  echo "run: the scripted controller did not start:"
  cat "$PORTS"
  exit 1
fi
echo "run: no --host given: a scripted demonstration controller serves the product's description"
echo "     on 127.0.0.1, command port $CMD_PORT, monitoring port $MON_PORT (model \"1:DL-TA-SHG-servo 2:DL\")."
echo "     Its measured values change slowly, as a device's would."
echo "     Start with --host ADDRESS to connect to a real controller."
"$PROGRAM" --host 127.0.0.1 --cmd-port "$CMD_PORT" --mon-port "$MON_PORT"
