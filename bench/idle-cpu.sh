#!/usr/bin/env bash
# CPU that the desktop game burns while nobody touches it: CPU seconds per minute of wall
# time at the idle menu and during a ride on line 1 (the train standing), measured from
# /proc over SECONDS seconds after a settling second, under Xvfb with Mesa's llvmpipe (its
# rendering threads belong to the game's process and are counted).
# Usage: bench/idle-cpu.sh [SECONDS]   (default 20; needs build/release/app/metrocab)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
game=build/release/app/metrocab
[ -x "$game" ] || { echo "idle-cpu.sh: build the game first (cmake --build --preset release)" >&2; exit 1; }
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
ticks=$(getconf CLK_TCK)

cpu_of() {  # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}

measure() {
  local name=$1
  shift
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --save "$save" "$@" >/dev/null 2>&1 &
  local runner=$!
  local pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -n -f "^$game --save $save" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "idle-cpu.sh: the game did not start" >&2; kill "$runner" 2>/dev/null; return 1; }
  sleep 1
  local before after
  before=$(cpu_of "$pid")
  sleep "$seconds"
  after=$(cpu_of "$pid")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" -v n="$name" \
    'BEGIN { cpu = (a - b) / t; printf "%-28s %6.1f CPU s per minute (%5.1f%% of one core)\n", n, cpu * 60 / s, 100 * cpu / s }'
}

measure "idle menu" --scene Menu
measure "ride, line 1, standing" --line 1
