#!/usr/bin/env bash
# Memory soak: melix-kyrpro of the normal build runs connected to the demonstration controller (the scripted
# controller with --demo-drift serving the product's description, here with four full heads and a board set: its
# measured values drift and are pushed as they move, its scopes stream) for the given time, on the display in DISPLAY or on a virtual one of its own. Its
# resident memory (VmRSS) is sampled every 10 s; the report gives it at 5 minutes and at the end, and the growth
# between them. Target: under 1 MB from 5 to 30 minutes.
#
# Usage: bench/soak_memory.sh [MINUTES]    (default 30, at least 6)
# The samples go to soak-memory.csv (seconds, kB) in the folder given by SOAK_OUT (default: a new temporary one).
# Exit status: 0 growth under 1 MB, 1 growth of 1 MB or more, 2 the program or the controller did not run.
set -euo pipefail
cd "$(dirname "$0")/.."

MINUTES=${1:-30}
if ! [[ "$MINUTES" =~ ^[0-9]+$ ]] || [ "$MINUTES" -lt 6 ]; then
  echo "soak_memory: MINUTES must be a whole number of at least 6" >&2
  exit 2
fi
PROGRAM=build/source/src/melix-kyrpro
if [ ! -x "$PROGRAM" ] || [ ! -x build/tests/support/scripted-controller ]; then
  echo "soak_memory: build melix-kyrpro and scripted-controller-program in build/ first" >&2
  exit 2
fi
OUT=${SOAK_OUT:-$(mktemp -d)}
mkdir -p "$OUT"
CSV="$OUT/soak-memory.csv"

# The demonstration controller as scripts/demo-controller.sh starts it, with four full heads and a board set
# instead of the demonstration's own model (values given with --set win over the demonstration's).
HEAD=DL-TA-SHG-FHG-servo-smc
MODEL="1:$HEAD 2:$HEAD 3:$HEAD 4:$HEAD 0:ZORF1-PDH1-PFD1"
build/tests/support/scripted-controller --description build/source/src/devicedescription/device-control.xml \
  --cmd-port 0 --mon-port 0 --demo-drift --set "system-model=\"$MODEL\"" \
  --set 'laser3:label="Head 3"' --set 'laser4:label="Head 4"' >"$OUT/controller.log" 2>&1 &
DEMO_CONTROLLER_PID=$!
for _ in $(seq 1 50); do
  grep -q "^demonstration:" "$OUT/controller.log" && break
  sleep 0.1
done
CMD_PORT=$(sed -n 's/^command port: //p' "$OUT/controller.log")
MON_PORT=$(sed -n 's/^monitoring port: //p' "$OUT/controller.log")
if [ -z "$CMD_PORT" ] || [ -z "$MON_PORT" ]; then
  echo "soak_memory: the demonstration controller did not start:" >&2
  cat "$OUT/controller.log" >&2
  kill "$DEMO_CONTROLLER_PID" 2>/dev/null || true
  exit 2
fi

WRAPPER_PID=""
cleanup() {
  [ -n "$WRAPPER_PID" ] && kill "$WRAPPER_PID" 2>/dev/null || true
  [ -f "$OUT/program.pid" ] && kill "$(cat "$OUT/program.pid")" 2>/dev/null || true
  kill "$DEMO_CONTROLLER_PID" 2>/dev/null || true
}
trap cleanup EXIT

# A settings folder of its own: nothing saved from earlier runs. The program's own PID is written by the shell it
# replaces.
export XDG_CONFIG_HOME="$OUT/config"
mkdir -p "$XDG_CONFIG_HOME"
START=(sh -c 'echo $$ > "$0"; exec "$@"' "$OUT/program.pid"
       "$PROGRAM" --host 127.0.0.1 --cmd-port "$CMD_PORT" --mon-port "$MON_PORT")
if [ -n "${DISPLAY:-}" ]; then
  "${START[@]}" >"$OUT/program.log" 2>&1 &
else
  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" "${START[@]}" >"$OUT/program.log" 2>&1 &
fi
WRAPPER_PID=$!
for _ in $(seq 1 100); do
  [ -s "$OUT/program.pid" ] && break
  sleep 0.1
done
if [ ! -s "$OUT/program.pid" ]; then
  echo "soak_memory: the program did not start (see $OUT/program.log)" >&2
  exit 2
fi
PID=$(cat "$OUT/program.pid")

rss_kb() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$PID/status" 2>/dev/null
}

echo "soak_memory: melix-kyrpro (pid $PID) against the demonstration controller on ports $CMD_PORT/$MON_PORT," \
     "$MINUTES minutes; samples in $CSV"
echo "seconds,rss_kb" >"$CSV"
BEGIN=$(date +%s)
AT5=""
LAST=""
NEXT=0
while :; do
  NOW=$(( $(date +%s) - BEGIN ))
  if [ "$NOW" -ge "$NEXT" ]; then
    RSS=$(rss_kb)
    if [ -z "$RSS" ]; then
      echo "soak_memory: the program ended after $NOW s (see $OUT/program.log)" >&2
      exit 2
    fi
    if ! kill -0 "$DEMO_CONTROLLER_PID" 2>/dev/null; then
      echo "soak_memory: the demonstration controller ended after $NOW s" >&2
      exit 2
    fi
    echo "$NOW,$RSS" >>"$CSV"
    LAST=$RSS
    if [ -z "$AT5" ] && [ "$NOW" -ge 300 ]; then
      AT5=$RSS
      echo "soak_memory: resident memory at 5 min: $AT5 kB"
    fi
    [ "$NOW" -ge $(( MINUTES * 60 )) ] && break
    NEXT=$(( NEXT + 10 ))
  fi
  sleep 1
done

GROWTH=$(( LAST - AT5 ))
echo "soak_memory: resident memory at $MINUTES min: $LAST kB"
echo "soak_memory: growth from 5 to $MINUTES min: $GROWTH kB" \
     "($(awk -v g="$GROWTH" -v s=$(( (MINUTES - 5) * 60 )) 'BEGIN { printf "%.2f", g / s }') kB/s; target under 1024 kB)"
[ "$GROWTH" -lt 1024 ]
