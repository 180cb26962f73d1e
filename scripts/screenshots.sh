#!/usr/bin/env bash
# Builds metrocab (optimised) and, under Xvfb with Mesa's software OpenGL, runs the tests
# that need a display (the renderer's and the world's picture tests) and takes the
# screenshots: the renderer check scene, a ride on line 1 as a first-time player sees it
# (with the introduction), the same ride for a player who has done the introduction (the
# cab and the tunnel), the first station's platform with its name and waiting passengers,
# the stop aid 100 m and 10 m short of the sign and in the stop zone, a station's end with
# its portal and stop board, the stop board from the cab, the views in front of the train and
# above it in the tunnel and in a station, the station's view of a stop while the passengers
# board, the train from the platform with its doors open, a signal in the tunnel, the loss
# screen with its reason, the ride review after a recorded mission, the menu, the network question a first
# run opens with, the privacy notice, and the mission tiles with stars and the settings at
# 1280x720 and 844x390 (each once the build has that scene). Fails if a screenshot is
# blank.
# Every shot draws from the same seed, so that a build takes the same pictures in every
# run and two builds' shots can be compared pixel by pixel (scripts/compare-shots.sh).
# Pictures go to build/shots/, or to --out DIR.
# Usage: scripts/screenshots.sh [--no-build] [--out DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=yes
shots=build/shots
usage="usage: scripts/screenshots.sh [--no-build] [--out DIR]"
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=no ;;
    --out)
      if [ $# -lt 2 ] || [ -z "$2" ]; then echo "screenshots.sh: --out needs a folder" >&2; exit 2; fi
      shots=$2
      shift ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) echo "screenshots.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ "$build" = yes ]; then
  scripts/setup.sh
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target metrocab metrocab-sim tests
fi

bin=build/release/app/metrocab
mkdir -p "$shots"
seed=1  # the game's random draws: the passengers, the station's crowd
export LIBGL_ALWAYS_SOFTWARE=1
xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

echo "== tests that need a display"
xvfb build/release/tests/tests --gtest_filter='*GlContextTest*:*GlRendererTest*:*GlWorldLookTest*' --gtest_brief=1

scenes=$("$bin" --list-scenes)
has_scene() { grep -qx "$1" <<<"$scenes"; }

shoot() {  # shoot NAME ARGS...: a 1280x720 picture after 10 frames, checked for content
  local name=$1
  shift
  echo "== $name"
  # A replay brings its own seed (the recording's).
  local seeding=(--seed "$seed")
  case " $* " in *" --replay "*) seeding=() ;; esac
  xvfb "$bin" --screenshot "$shots/$name.png" --frames 10 "${seeding[@]}" "$@" || return
  "$bin" --check-not-blank "$shots/$name.png"
}

# Each ride gets a fresh save, so that no player's progress changes the picture or is
# changed by it.
ride() {
  local save status=0
  save=$(mktemp -d)
  shoot "$@" --save "$save" || status=$?
  rm -rf "$save"
  return "$status"
}

shoot check --scene RenderCheck
if has_scene Game; then
  # Each ride gets a fresh save, so that no player's progress changes the picture or is
  # changed by it. A player past the introduction has a seeded one (a store without gold
  # counts as a new player's).
  ride ride --scene Game --line 1
  ride ride-cab --scene Game --line 1 --pref gold=100 --pref "first time=0"
  ride station --scene Game --line 1 --view station --pref gold=100 --pref "first time=0"
  # The ride review after a mission recorded by keys (so it replays at any window size),
  # at the desktop's size and a phone's.
  recording=$(mktemp -d)
  build/release/app/metrocab-sim --level 4 --seed "$seed" --input keys --pref gold=100 \
    --pref "first time=0" --record "$recording/ride.replay" --events /dev/null
  ride review-1280x720 --replay "$recording/ride.replay" --review --frames 2900
  ride review-844x390 --replay "$recording/ride.replay" --review --frames 2900 \
    --width 844 --height 390
  rm -rf "$recording"
  # The stop aid: standing 100 m and 10 m short of the first station's sign, and stopped
  # in its zone (the ride drives itself there; 2400 frames reach any of them).
  # The first stop on target would unlock an achievement, whose popup holds the ride and
  # covers the aid: this player has that level already.
  for m in 100 10 0; do
    ride "stop-aid-$m" --scene Game --line 1 --approach "$m" --frames 2400 \
      --pref gold=100 --pref "first time=0" --pref "AchivLvl_On Target=1"
  done
  # The world: a station's far end with its portal and the stop board seen from the cab
  # 30 m short of the sign, the outside views in front of the train and above it.
  ride station-end --scene Game --line 1 --approach 30 --frames 2400 \
    --pref gold=100 --pref "first time=0"
  ride stop-sign-from-cab --scene Game --line 1 --approach 50 --frames 2400 \
    --pref gold=100 --pref "first time=0"
  ride view-front --scene Game --line 1 --view 1 --pref gold=100 --pref "first time=0"
  ride view-roof --scene Game --line 1 --view 2 --pref gold=100 --pref "first time=0"
  for view in "1 front" "2 roof"; do
    read -r n name <<<"$view"
    ride "view-$name-station" --scene Game --line 1 --view "$n" --approach 60 --frames 2400 \
      --pref gold=100 --pref "first time=0"
  done
  # A free ride driven by the autopilot, doors opened at each stop: the station's view of the
  # first stop while the passengers walk to the doors (frame 1640), the train seen from the
  # platform with its doors open as the last ones board (frame 1700), and the tunnel with a
  # signal ahead (placed at frame 6447 in this ride).
  recording=$(mktemp -d)
  build/release/app/metrocab-sim --line 1 --seed "$seed" --input keys --pref gold=100 --pref "first time=0" \
    --record "$recording/ride.replay" --max-seconds 120 --events /dev/null
  ride station-boarding --replay "$recording/ride.replay" --frames 1640
  ride doors-open --replay "$recording/ride.replay" --frames 1700
  ride signal --replay "$recording/ride.replay" --frames 6900
  rm -rf "$recording"
  # The loss screen with its reason: driving past the first sign costs the last coins.
  ride lose-reason --scene Game --line 1 --approach -20 --frames 2700 \
    --pref gold=150 --pref "first time=0"
else
  echo "== ride: skipped (this build has no Game scene)"
fi
if has_scene Menu; then
  fresh() {  # fresh NAME ARGS...: shoot with a save of its own
    local save status=0
    save=$(mktemp -d)
    shoot "$@" --save "$save" || status=$?
    rm -rf "$save"
    return "$status"
  }
  fresh menu --scene Menu --pref "privacy consent=2"
  fresh consent --scene Menu
  fresh privacy --scene Menu --pref "privacy consent=2" --open privacy
  # The mission tiles with their stars and the settings, at the desktop's size and a phone's.
  records=(--pref gold=500 --pref level=6 --pref "first time=0" --pref "privacy consent=2"
           --pref "record time 1=400" --pref "record stop 1=30" --pref "record time 2=500"
           --pref "record time 3=900" --pref "record stop 3=80")
  for size in "1280 720" "844 390"; do
    read -r w h <<<"$size"
    fresh "missions-${w}x$h" --scene Menu --open missions --width "$w" --height "$h" "${records[@]}"
    fresh "settings-${w}x$h" --scene Menu --open settings --width "$w" --height "$h" \
      --pref "privacy consent=2"
  done
else
  echo "== menu: skipped (this build has no Menu scene)"
fi
