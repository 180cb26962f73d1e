#!/usr/bin/env bash
# CPU that the desktop game burns while nobody touches it, in CPU seconds per minute of wall
# time: at the idle title menu, on the pause screen of a ride, in a ride with the train
# standing and, for comparison, in a ride that drives (the autopilot's ride replayed). Each
# is measured from /proc over SECONDS seconds after a settling time, under Xvfb with Mesa's
# llvmpipe (its rendering threads belong to the game's process and are counted).
#
# Given a second game (an older build), every case runs with both, side by side.
# Usage: bench/idle-cpu.sh [SECONDS] [BASELINE_METROCAB]
#   (default 20 s; needs build/release/app/metrocab and metrocab-sim)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
baseline=${2:-}
game=$PWD/build/release/app/metrocab
sim=$PWD/build/release/app/metrocab-sim
for exe in "$game" "$sim" ${baseline:+"$baseline"}; do
  [ -x "$exe" ] || { echo "idle-cpu.sh: $exe is missing (cmake --build --preset release)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ticks=$(getconf CLK_TCK)
# A player who has been here before: no introduction, the network question answered.
player=(--pref gold=100 --pref "first time=0" --pref "privacy consent=2")

# The rides to replay, recorded by the simulator with the cab's keys: the autopilot driving
# line 1, and a train left standing whose driver presses Escape after two seconds.
"$sim" --line 1 --input keys --record "$work/drive.rec" --max-seconds 120 "${player[@]}" \
  --events /dev/null
"$sim" --line 1 --driver idle --input keys --record "$work/idle.rec" --max-seconds 120 \
  "${player[@]}" --events /dev/null
# Escape (key 39) down and up at frame 120, the lines kept in frame order, the sum renewed.
{
  awk '/^end /{exit} {print}' "$work/idle.rec" | awk -v done=0 '
    /^[0-9]+ / && !done && $1 + 0 > 120 { print "120 k 39 1"; print "120 k 39 0"; done = 1 }
    { print }
    END { if (!done) { print "120 k 39 1"; print "120 k 39 0" } }'
} > "$work/pause.body"
crc=$(gzip -c < "$work/pause.body" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' \n')
{ cat "$work/pause.body"; printf 'end %s\n' "$crc"; } > "$work/pause.rec"

cpu_of() {  # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# CPU seconds per minute of one game running one case.
measure() {
  local exe=$1
  shift
  local save
  save=$(mktemp -d -p "$work")
  xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --save "$save" "$@" >/dev/null 2>&1 &
  local runner=$!
  local pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -n -f "^$exe --save $save" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "idle-cpu.sh: the game did not start" >&2; kill "$runner" 2>/dev/null; return 1; }
  sleep 3  # started, the ride loaded, the pause screen up
  local before after
  before=$(cpu_of "$pid")
  sleep "$seconds"
  after=$(cpu_of "$pid")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.2f", (a - b) / t * 60 / s }'
}

row() {
  local name=$1
  shift
  local now old=""
  now=$(measure "$game" "$@")
  if [ -n "$baseline" ]; then
    old=$(measure "$baseline" "$@")
    printf '%-26s %8s %8s   CPU s per minute (%.1f%% of one core now)\n' "$name" "$now" "$old" \
      "$(awk -v c="$now" 'BEGIN { print c / 0.6 }')"
  else
    printf '%-26s %8s   CPU s per minute (%.1f%% of one core)\n' "$name" "$now" \
      "$(awk -v c="$now" 'BEGIN { print c / 0.6 }')"
  fi
}

if [ -n "$baseline" ]; then
  printf '%-26s %8s %8s\n' "" "this" "baseline"
fi
row "idle menu" --scene Menu "${player[@]}"
row "ride paused" --replay "$work/pause.rec"
row "ride, train standing" --line 1 "${player[@]}"
row "ride, driving (replayed)" --replay "$work/drive.rec"
