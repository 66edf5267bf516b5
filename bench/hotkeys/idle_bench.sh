#!/usr/bin/env bash
# Starts an Xvfb of its own and runs the hotkey idle benchmark against it:
#   bench/hotkeys/idle_bench.sh [build dir] [seconds] [presses]
# First the hotkey thread, then (for comparison) a thread reading the keyboard
# every millisecond, each on a fresh server.
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
presses=${3:-100}
run() {
  local n
  for n in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset </dev/null >/dev/null 2>&1 &
  local xpid=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$build/bin/hotkeys_idle_bench" "$xpid" "$seconds" "$presses" "$@" || true
  kill "$xpid"
  wait "$xpid" 2>/dev/null || true
}
run
run --poll
