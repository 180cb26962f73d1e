#!/usr/bin/env bash
# Listens to rides as a player hears them and checks the sound against what the game says
# happened. Each ride is driven by the simulator with the pointer and recorded, then played
# back in the game itself under Xvfb with OpenAL Soft's wave writer as its sound device; the
# game writes its own record on the device's clock (metrocab --events: the ride's events,
# the buttons pressed, the sounds started), and metrocab-sound-check measures the capture:
# the announcement on arrival and at departure, a click for every button, the coins,
# penalty, achievement and win cues at their moments (each clip found in the capture by
# correlation, with its onset and level), and digital silence under the pause screen.
# Prints the table; exits 1 when something is missing.
#
# The rides: mission 1 by a script (doors, departure, pause, speed achievement, arrival,
# win); a free ride on line 1 by the autopilot (arrival, the stop's achievement, doors,
# fares, departure); the same ride stopping past the sign (the penalty).
#
# Usage: scripts/sound-capture.sh   (everything lands in build/sound-capture/)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
  --target metrocab metrocab-sim metrocab-sound-check announcements >/dev/null

out=build/sound-capture
rm -rf "$out"
mkdir -p "$out"
sim=build/release/app/metrocab-sim
game=build/release/app/metrocab
checks=()

# ride NAME SIMULATOR-OPTIONS...
ride() {
  local name=$1
  shift
  "$sim" "$@" --input pointer --record "$out/$name.replay" --events "$out/$name-sim.jsonl"
  local frames
  frames=$(sed -n 's/.*"type":"result".*"frames":\([0-9]*\).*/\1/p' "$out/$name-sim.jsonl")
  [ -n "$frames" ] || { echo "sound-capture.sh: the $name ride wrote no result" >&2; exit 1; }
  # 16-bit samples without dither, so that nothing playing is digital silence.
  printf '[general]\ndrivers=wave\nsample-type=int16\ndither=false\n[wave]\nfile=%s\n' \
    "$PWD/$out/$name.wav" >"$out/$name.alsoft.conf"
  echo "sound-capture.sh: $name: $frames frames, played back with the wave writer"
  # A little past the result, for its fanfare.
  ALSOFT_CONF="$PWD/$out/$name.alsoft.conf" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --replay "$out/$name.replay" --frames $((frames + 240)) --events "$out/$name.jsonl" \
    --save "$out/$name-save" >"$out/$name.log" 2>&1 ||
    { cat "$out/$name.log" >&2; echo "sound-capture.sh: the game failed on the $name ride" >&2; exit 1; }
  checks+=(--events "$out/$name.jsonl" --capture "$out/$name.wav")
}

ride mission --level 1 --driver script --script scripts/sound-capture.script \
  --pref "first time=0" --max-seconds 90
ride stops --line 1 --pref "first time=0" --pref gold=5000 --max-seconds 40
ride penalty --line 1 --pref "first time=0" --pref gold=5000 --stop-offset -12 --max-seconds 33

build/release/tools/metrocab-sound-check "${checks[@]}"
