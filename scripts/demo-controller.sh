# Sourced by scripts/run.sh and scripts/screenshots.sh: starts the scripted test controller of the build
# folder as a demonstration controller, serving the product's device description on free loopback ports
# with slowly changing measured values, and sets CMD_PORT, MON_PORT and DEMO_CONTROLLER_PID. The caller
# ends it (kill "$DEMO_CONTROLLER_PID").
DEMO_MODEL="1:DL-TA-SHG-servo 2:DL"

start_demo_controller() {
  local controller=build/tests/support/scripted-controller
  local description=build/source/src/devicedescription/device-control.xml
  DEMO_PORTS=$(mktemp)
  # Its measured (read-only) values wander slowly around their start values and are pushed when they
  # move, as a controller's would; settings stay where the program puts them.
  "$controller" --description "$description" --cmd-port 0 --mon-port 0 --demo-drift \
    --set "system-model=\"$DEMO_MODEL\"" --set 'fw-ver="3.5.0"' \
    --set 'system-type="KYRpro"' --set 'serial-number="DEMO-0001"' --set 'system-label="demo"' \
    --set 'laser1:label="Head 1"' --set 'laser1:product-name="Demo DL-TA-SHG"' \
    --set 'laser2:label="Head 2"' --set 'laser2:product-name="Demo DL"' >"$DEMO_PORTS" 2>&1 &
  DEMO_CONTROLLER_PID=$!
  for _ in $(seq 1 50); do
    grep -q "monitoring port:" "$DEMO_PORTS" && break
    sleep 0.1
  done
  CMD_PORT=$(sed -n 's/^command port: //p' "$DEMO_PORTS")
  MON_PORT=$(sed -n 's/^monitoring port: //p' "$DEMO_PORTS")
  if [ -z "$CMD_PORT" ] || [ -z "$MON_PORT" ]; then
    echo "the scripted controller did not start:"
    cat "$DEMO_PORTS"
    kill "$DEMO_CONTROLLER_PID" 2>/dev/null || true
    rm -f "$DEMO_PORTS"
    return 1
  fi
  rm -f "$DEMO_PORTS"
}
