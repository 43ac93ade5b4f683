#!/usr/bin/env bash
# Pictures of the program as a user sees it: starts the demonstration (the scripted controller, as
# scripts/run.sh starts it without arguments) and the program's main window on a virtual display of
# 1920 x 1200, opens every tool window the demonstration model offers, and saves a PNG of the main
# window and of each tool window into the folder given (default: screenshots/). The program's settings
# go to a fresh folder, so the pictures never depend on an earlier run.
#   scripts/screenshots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-screenshots}
bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)
cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target melix-screenshots scripted-controller-program

SETTINGS=$(mktemp -d)
source scripts/demo-controller.sh
start_demo_controller
trap 'kill "$DEMO_CONTROLLER_PID" 2>/dev/null || true; rm -rf "$SETTINGS"' EXIT

mkdir -p "$OUT"
echo "screenshots: the demonstration (model \"$DEMO_MODEL\") into $OUT/"
XDG_CONFIG_HOME="$SETTINGS" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \
  build/tests/support/screenshots/melix-screenshots "$OUT" \
  --host 127.0.0.1 --cmd-port "$CMD_PORT" --mon-port "$MON_PORT"
