#!/usr/bin/env bash
# Startup of the desktop game: milliseconds from launching metrocab to its first menu picture
# presented in the window (--report-first-frame; tearing down is not counted), the CPU its
# main thread used until then (on a busy machine the wall time also counts waiting for a
# core), and the whole run of one frame (launch to exit) for comparison with builds that
# cannot report the first frame. RUNS launches each, under one Xvfb with Mesa's llvmpipe;
# median, min and max.
# Usage: bench/startup.sh [RUNS] [BASELINE_METROCAB]   (default 7; needs build/release/app/metrocab)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
baseline=${2:-}
game=$PWD/build/release/app/metrocab
for exe in "$game" ${baseline:+"$baseline"}; do
  [ -x "$exe" ] || { echo "startup.sh: $exe is missing (cmake --build --preset release)" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A player who has been here before: the title menu, no introduction or network question.
player=(--scene Menu --frames 1 --pref gold=100 --pref "first time=0" --pref "privacy consent=2")

now() { date +%s.%N; }

# Prints the milliseconds of each run, one a line: to the first frame and the main thread's
# CPU until then (-1 when not reported), and the whole run.
launch() {
  local exe=$1 report=$2
  local save start line end
  for _ in $(seq "$runs"); do
    save=$(mktemp -d -p "$work")
    start=$(now)
    if [ "$report" = yes ]; then
      line=$("$exe" --save "$save" "${player[@]}" --report-first-frame 2>/dev/null |
        grep 'first frame presented at' || true)
    else
      "$exe" --save "$save" "${player[@]}" >/dev/null 2>&1
      line=""
    fi
    end=$(now)
    # "metrocab: first frame presented at T (CPU C ms on the main thread, ...)"
    echo "$line" | awk -v s="$start" -v e="$end" '{
      f = $6; c = $8; sub(/^\(/, "", c)
      if (f > 0) printf "%.1f %.1f %.1f\n", (f - s) * 1000, c, (e - s) * 1000
      else printf "-1 -1 %.1f\n", (e - s) * 1000 }'
  done
}

# median, min and max of one column
stats() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%7.1f %7.1f %7.1f", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

column() {  # the column's stats, or dashes when the build did not report it
  if awk -v c="$2" '$c < 0 { bad = 1 } END { exit bad }' "$1"; then
    awk -v c="$2" '{ print $c }' "$1" | stats
  else
    printf '%7s %7s %7s' - - -
  fi
}

report() {
  local name=$1 file=$2
  printf '%-40s' "$name, first frame"
  column "$file" 1
  printf '\n%-40s' "$name, main thread CPU to first frame"
  column "$file" 2
  printf '\n%-40s' "$name, launch to exit"
  column "$file" 3
  printf '\n'
}

launch "$game" yes > "$work/now"
[ -n "$baseline" ] && launch "$baseline" no > "$work/base"
printf '%-40s %7s %7s %7s   (ms, %d runs)\n' "" median min max "$runs"
report "this build" "$work/now"
[ -n "$baseline" ] && report "baseline" "$work/base"
exit 0
