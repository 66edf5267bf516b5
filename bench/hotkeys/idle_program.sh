#!/usr/bin/env bash
# The whole program left idle under the test services' Xvfb and PulseAudio:
#   bench/hotkeys/idle_program.sh [build dir] [seconds]
# Prints the CPU share of one core taken by Cantorec and by the X server over
# `seconds` (60), measured from /proc after five seconds of start-up.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-60}
source scripts/services
cantora_services_start
trap cantora_services_stop EXIT
tick=$(getconf CLK_TCK)
cpu() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
QT_QPA_PLATFORM=xcb "$build/bin/Cantorec" >/dev/null 2>&1 &
program=$!
sleep 5
p0=$(cpu $program) x0=$(cpu "$CANTORA_XVFB_PID") t0=$(date +%s.%N)
sleep "$seconds"
p1=$(cpu $program) x1=$(cpu "$CANTORA_XVFB_PID") t1=$(date +%s.%N)
kill $program
wait $program 2>/dev/null || true
awk -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$tick" 'BEGIN {
  span = t1 - t0
  printf "Cantorec idle %.1f s: program %.3f %%, X server %.3f %%, together %.3f %% of one core\n",
    span, p / hz / span * 100, x / hz / span * 100, (p + x) / hz / span * 100 }'
