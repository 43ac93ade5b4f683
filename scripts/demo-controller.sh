# Sourced by scripts/run.sh and scripts/screenshots.sh: starts the scripted test controller of the build
# folder as a demonstration controller, serving the product's device description on free loopback ports,
# and sets CMD_PORT, MON_PORT, DEMO_MODEL and DEMO_CONTROLLER_PID. The caller ends it
# (kill "$DEMO_CONTROLLER_PID").
#
# With --demo-drift the controller reports the demonstration's identity and system model, keeps its
# settings inside the lists the program offers, lets its measured (read-only) values wander slowly around
# their start values, and serves what the displays read: scope traces and lock candidates at each scope's
# refresh rate, the wide scan's recording and the SMC scan records. Settings stay where the program puts
# them.

start_demo_controller() {
  local controller=build/tests/support/scripted-controller
  local description=build/source/src/devicedescription/device-control.xml
  DEMO_PORTS=$(mktemp)
  "$controller" --description "$description" --cmd-port 0 --mon-port 0 --demo-drift >"$DEMO_PORTS" 2>&1 &
  DEMO_CONTROLLER_PID=$!
  for _ in $(seq 1 50); do
    grep -q "^demonstration:" "$DEMO_PORTS" && break
    sleep 0.1
  done
  CMD_PORT=$(sed -n 's/^command port: //p' "$DEMO_PORTS")
  MON_PORT=$(sed -n 's/^monitoring port: //p' "$DEMO_PORTS")
  DEMO_MODEL=$(sed -n 's/^demonstration: system model "\(.*\)".*$/\1/p' "$DEMO_PORTS")
  if [ -z "$CMD_PORT" ] || [ -z "$MON_PORT" ] || [ -z "$DEMO_MODEL" ]; then
    echo "the scripted controller did not start:"
    cat "$DEMO_PORTS"
    kill "$DEMO_CONTROLLER_PID" 2>/dev/null || true
    rm -f "$DEMO_PORTS"
    return 1
  fi
  rm -f "$DEMO_PORTS"
}
