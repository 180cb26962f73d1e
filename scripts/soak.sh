#!/usr/bin/env bash
# Soak: every mission and every line, several seeds and driving styles, in the sanitizer
# build (any report of ASan or UBSan fails the run). Reports rides that do not end (a
# mission that runs out of time, a ride whose clock stood still until the frame bound) and
# memory that grows with the length of a ride (measured in the release build, where the
# resident size is the game's own).
# Usage: scripts/soak.sh [--short]   (the long form: 3 seeds, 6 styles, 20 000 s for memory)
# Needs the dev and release builds (scripts/test.sh --preset dev, and the release preset).
set -uo pipefail
cd "$(dirname "$0")/.."
short=0
for arg in "$@"; do
  case "$arg" in
    --short) short=1 ;;
    *) echo "soak.sh: unknown argument '$arg' (try --short)" >&2; exit 2 ;;
  esac
done
dev=${DEV_BUILD_DIR:-build/dev}/app/metrocab-sim
release=${BUILD_DIR:-build/release}/app/metrocab-sim
for s in "$dev" "$release"; do
  [ -x "$s" ] || { echo "soak.sh: no $s: build the dev and release presets first" >&2; exit 2; }
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
work=$(mktemp -d "${TMPDIR:-/tmp}/metrocab-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ $short -eq 1 ]; then
  seeds=(1)
  styles=("")
  free_seconds=120
  memory_seconds=(300 1200)
else
  seeds=(1 7 2024)
  styles=("" "--skip-stops" "--cruise 45" "--stop-offset 3" "--obey-signals no --obey-limits no"
          "--input keys")
  free_seconds=900
  memory_seconds=(1000 20000)
fi
lines=$("$release" --line 999 2>&1 | sed -n 's/.*from 1 to \([0-9]*\).*/\1/p')
[ -n "$lines" ] || { echo "soak.sh: could not learn the number of lines" >&2; exit 2; }

rides=0
problems=0
problem() { echo "PROBLEM $*"; problems=$((problems + 1)); }

# ride WHAT ARGS...: one ride in the sanitizer build; prints nothing when it ended well.
ride() {
  local what=$1
  shift
  rides=$((rides + 1))
  timeout 900 "$dev" "$@" --events "$work/events" 2>"$work/err"
  local code=$?
  if [ $code -ne 0 ]; then
    problem "$what: exit $code: $(grep -m 3 -E 'ERROR|runtime error|SUMMARY|metrocab' "$work/err")"
    return
  fi
  local result
  result=$(sed -n 's/.*"type":"result","result":"\([a-z_]*\)","seconds":\([0-9.]*\).*/\1 \2/p' "$work/events")
  echo "$what: $result"
  echo "$what $result" >>"$work/results"
}

for seed in "${seeds[@]}"; do
  for style in "${styles[@]}"; do
    for level in $(seq 1 10); do
      # shellcheck disable=SC2086
      ride "mission $level, seed $seed${style:+, $style}" --level "$level" --seed "$seed" $style \
        --max-seconds 1800
    done
    for line in $(seq 1 "$lines"); do
      # shellcheck disable=SC2086
      ride "line $line, seed $seed${style:+, $style}" --line "$line" --seed "$seed" $style \
        --max-seconds "$free_seconds"
    done
  done
done

# Rides that do not end: a mission out of time, any ride whose clock stopped short.
while read -r what; do
  case "$what" in
    mission*timeout*) problem "$what: the mission never ended" ;;
  esac
done <"$work/results"
while read -r -a f; do
  n=${#f[@]}
  [ "${f[n - 2]}" = timeout ] || continue
  case "${f[*]}" in
    mission*) limit=1800 ;;
    *) limit=$free_seconds ;;
  esac
  awk -v s="${f[n - 1]}" -v l="$limit" 'BEGIN { exit !(s < l - 1) }' &&
    problem "${f[*]}: the clock stood still at ${f[n - 1]} s (a silent freeze)"
done <"$work/results"

# Memory over a short and a long free ride of line 1, driven by the autopilot; every line is
# open already, so the ride turns at the line's ends instead of ending at a new line.
rss() {
  /usr/bin/time -f %M "$release" --line 1 --seed 1 --max-seconds "$1" --pref "line=$lines" \
    --events /dev/null \
    2>&1 >/dev/null | tail -1
}
short_kb=$(rss "${memory_seconds[0]}")
long_kb=$(rss "${memory_seconds[1]}")
echo "memory: ${short_kb} KB after ${memory_seconds[0]} s of ride, ${long_kb} KB after ${memory_seconds[1]} s"
if [ $((long_kb - short_kb)) -gt $((short_kb / 10 + 8192)) ]; then
  problem "memory grows with the ride: ${short_kb} KB -> ${long_kb} KB"
fi

echo "soak.sh: $rides rides, $problems problems"
[ $problems -eq 0 ]
