#!/usr/bin/env bash
# Compares two folders of screenshots (as scripts/screenshots.sh takes them) pixel by pixel:
# prints, per shot, how many pixels differ, their share of the picture and the largest
# difference of one colour channel (0-255), and draws each differing shot's differences red
# over the first picture into DIFF_DIR (with --diff). Exits 0 when every shot matches: the
# same pixels, or with --tolerance D no channel differing by more than D; 1 when some shot
# differs or is missing from one folder; 2 on bad arguments.
# Usage: scripts/compare-shots.sh [--tolerance D] [--diff DIFF_DIR] DIR_A DIR_B
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/compare-shots.sh [--tolerance D] [--diff DIFF_DIR] DIR_A DIR_B"
tolerance=0
diff_dir=
dirs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tolerance)
      if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$((10#$2))" -gt 255 ]; then
        echo "compare-shots.sh: --tolerance expects a whole number from 0 to 255, got '${2-}'" >&2
        exit 2
      fi
      tolerance=$((10#$2))
      shift ;;
    --diff)
      if [ $# -lt 2 ] || [ -z "$2" ]; then echo "compare-shots.sh: --diff needs a folder" >&2; exit 2; fi
      diff_dir=$2
      shift ;;
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "compare-shots.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
    *) dirs+=("$1") ;;
  esac
  shift
done
if [ "${#dirs[@]}" -ne 2 ]; then
  echo "compare-shots.sh: expects two shot folders, got ${#dirs[@]} (try --help)" >&2
  exit 2
fi
for d in "${dirs[@]}"; do
  [ -d "$d" ] || { echo "compare-shots.sh: '$d' is not a folder" >&2; exit 2; }
done
a=${dirs[0]} b=${dirs[1]}
bin=${METROCAB:-$root/build/release/app/metrocab}
[ -x "$bin" ] || { echo "compare-shots.sh: no $bin (build release first, or set METROCAB)" >&2; exit 2; }
[ -z "$diff_dir" ] || mkdir -p "$diff_dir"

# Every shot of either folder, once.
mapfile -t names < <( (cd "$a" && ls -1 -- *.png 2>/dev/null; cd - >/dev/null
                       cd "$b" && ls -1 -- *.png 2>/dev/null) | sort -u)
if [ "${#names[@]}" -eq 0 ]; then
  echo "compare-shots.sh: no shots (*.png) in '$a' or '$b'" >&2
  exit 1
fi

status=0
printf '%-28s %12s %10s %8s  %s\n' shot "pixels" "share" "largest" verdict
for name in "${names[@]}"; do
  shot=${name%.png}
  if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
    printf '%-28s %12s %10s %8s  %s\n' "$shot" - - - "only in $([ -f "$a/$name" ] && echo "$a" || echo "$b")"
    status=1
    continue
  fi
  args=(--compare-pictures "$a/$name" "$b/$name")
  [ -z "$diff_dir" ] || args+=(--diff-picture "$diff_dir/$shot-diff.png")
  rc=0
  line=$("$bin" "${args[@]}" 2>&1) || rc=$?
  if [[ "$line" =~ ^([0-9]+)\ of\ ([0-9]+)\ pixels\ differ\ \(([0-9.]+)%\),\ largest\ channel\ difference\ ([0-9]+)$ ]]; then
    differing=${BASH_REMATCH[1]} share=${BASH_REMATCH[3]} largest=${BASH_REMATCH[4]}
    if [ "$differing" -eq 0 ]; then
      verdict=same
      [ -z "$diff_dir" ] || rm -f "$diff_dir/$shot-diff.png"
    elif [ "$largest" -le "$tolerance" ]; then
      verdict="within $tolerance"
    else
      verdict=DIFFERS
      status=1
    fi
    printf '%-28s %12s %9s%% %8s  %s\n' "$shot" "$differing" "$share" "$largest" "$verdict"
  else
    # Sizes that differ, or a picture that cannot be read: the tool's own words.
    printf '%-28s %12s %10s %8s  %s\n' "$shot" - - - "DIFFERS: ${line//$'\n'/ }"
    status=1
  fi
  [ "$rc" -le 1 ] || status=1
done
exit "$status"
