#!/usr/bin/env bash
# Fault runs against the save: the simulator killed at random moments while it plays and
# saves (the save must always be the old or a newer valid state, progress never going
# back), a save folder that fails in each way a player's disk can (read-only, full, the
# save replaced by a directory, a FIFO, garbage, a 100 MB file or a symlink), two games on
# one folder, and the hostile data files of tests/cli/hostile_inputs.sh.
# Usage: scripts/faults.sh [--short] [KILLS]   (default 300 kills, --short 40)
# Needs a release build (cmake --preset release && cmake --build --preset release).
set -uo pipefail
cd "$(dirname "$0")/.."
kills=300
for arg in "$@"; do
  case "$arg" in
    --short) kills=40 ;;
    ''|*[!0-9]*) echo "faults.sh: unknown argument '$arg' (--short or a number of kills)" >&2; exit 2 ;;
    *) kills=$arg ;;
  esac
done
build=${BUILD_DIR:-build/release}
sim="$build/app/metrocab-sim"
[ -x "$sim" ] || { echo "faults.sh: no $sim: build the release preset first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/metrocab-faults-XXXXXX")
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The gold and unlocked level a save holds, as "GOLD LEVEL", read by a one-frame run; the
# run's warnings go to $work/read.err.
read_save() {
  "$sim" --level 1 --max-seconds 0.01 --save "$1" 2>"$work/read.err" |
    sed -n 's/.*"type":"result".*"gold":\([0-9-]*\),"last_level":\([0-9]*\).*/\1 \2/p'
}

# ---- 1. killed while playing and saving ------------------------------------------------
save="$work/kill"
mkdir -p "$save"
last_gold=-1
caught=0
killed=0
for ((i = 1; i <= kills; i++)); do
  "$sim" --level $((1 + i % 3)) --save "$save" --pref "first time=0" --events /dev/null \
    2>/dev/null &
  pid=$!
  # A run plays and saves within about half a second; the kill lands anywhere in that time.
  sleep "0.$(printf '%03d' $((RANDOM % 500)))"
  kill -KILL "$pid" 2>/dev/null && killed=$((killed + 1))
  wait "$pid" 2>/dev/null
  ls "$save"/playerprefs.txt.tmp.* >/dev/null 2>&1 && caught=$((caught + 1))
  state=$(read_save "$save")
  gold=${state% *}
  if [ -s "$work/read.err" ] || [ -z "$state" ]; then
    fail "kill $i: the save did not read cleanly: $(head -1 "$work/read.err")"
    break
  fi
  if [ "$gold" -lt "$last_gold" ]; then
    fail "kill $i: progress went back from $last_gold to $gold gold"
    break
  fi
  last_gold=$gold
done
ls "$save"/*.corrupt* >/dev/null 2>&1 && fail "a killed save was found damaged"
echo "kills: $killed of $kills runs killed, $caught caught a save in progress, gold went up to $last_gold, never back"

# ---- 2. save folders that fail -------------------------------------------------------
# A folder with a good save of 300 gold in it.
fresh() {
  local d="$work/folder-$1"
  rm -rf "$d"
  mkdir -p "$d"
  "$sim" --level 1 --save "$d" --pref "first time=0" --events /dev/null 2>/dev/null
  echo "$d"
}
# ride DIR: a mission won on the folder; its stderr lines are in $work/ride.err.
ride() {
  timeout 120 "$sim" --level 1 --save "$1" --events /dev/null 2>"$work/ride.err"
}
expect_warnings() {  # WHAT COUNT: the last ride's stderr holds COUNT lines
  local n
  n=$(wc -l <"$work/ride.err")
  [ "$n" -eq "$2" ] || fail "$1: $n lines on stderr, expected $2: $(head -3 "$work/ride.err")"
}

d=$(fresh directory) && rm "$d/playerprefs.txt" && mkdir "$d/playerprefs.txt" && touch "$d/playerprefs.txt/x"
ride "$d" || fail "directory: exit $?"
expect_warnings directory 1
[ -f "$d/playerprefs.txt.corrupt/x" ] || fail "directory: not kept aside whole"
[ "$(read_save "$d")" = "300 2" ] || fail "directory: the new save is not a first win: $(read_save "$d")"
echo "ok   a directory where the save belongs: kept aside, a new save made"

d=$(fresh fifo) && rm "$d/playerprefs.txt" && mkfifo "$d/playerprefs.txt"
ride "$d" || fail "fifo: exit $?"
expect_warnings fifo 1
[ -p "$d/playerprefs.txt.corrupt" ] || fail "fifo: not kept aside"
echo "ok   a FIFO where the save belongs: no hang, kept aside"

d=$(fresh garbage) && head -c 3000 /dev/urandom >"$d/playerprefs.txt" && cp "$d/playerprefs.txt" "$work/garbage"
ride "$d" || fail "garbage: exit $?"
expect_warnings garbage 1
cmp -s "$d/playerprefs.txt.corrupt" "$work/garbage" || fail "garbage: the damaged copy changed"
echo "ok   garbage: kept aside byte for byte"

d=$(fresh big) && truncate -s 100M "$d/playerprefs.txt"
ride "$d" || fail "100 MB: exit $?"
expect_warnings "100 MB" 1
[ "$(stat -c %s "$d/playerprefs.txt.corrupt")" -eq $((100 << 20)) ] || fail "100 MB: not kept aside whole"
echo "ok   a 100 MB save: refused unread, kept aside"

d=$(fresh symlink) && cp "$d/playerprefs.txt" "$work/target" && rm "$d/playerprefs.txt" &&
  ln -s "$work/target" "$d/playerprefs.txt" && cp "$work/target" "$work/target.orig"
ride "$d" || fail "symlink: exit $?"
expect_warnings symlink 0
cmp -s "$work/target" "$work/target.orig" || fail "symlink: the file it points to was written"
state=$(read_save "$d")
[ "${state% *}" -gt 300 ] || fail "symlink: the save did not go on from the linked one: $state"
echo "ok   a symlinked save: read through, replaced by a file, the linked file untouched"

# Read-only and full: the folder is a small tmpfs when this script may mount one; a file
# size limit stands in for a full disk otherwise. Permissions do not bind root, so without
# a mount the read-only case is skipped.
ro="$work/ro"
mkdir -p "$ro"
if mount -t tmpfs -o size=64k tmpfs "$ro" 2>/dev/null; then
  mounted+=("$ro")
  "$sim" --level 1 --save "$ro" --pref "first time=0" --events /dev/null 2>/dev/null
  mount -o remount,ro "$ro"
  ride "$ro" || fail "read-only: exit $?"
  expect_warnings read-only 1
  [ "$(read_save "$ro")" = "300 2" ] || fail "read-only: the save changed"
  echo "ok   a read-only folder (tmpfs): one warning, the save as it was"
  mount -o remount,rw "$ro"
  head -c 60000 /dev/zero >"$ro/filler" 2>/dev/null
  ride "$ro" || fail "full: exit $?"
  expect_warnings "full disk" 1
  rm -f "$ro/filler"
  [ "$(read_save "$ro")" = "300 2" ] || fail "full disk: the save changed: $(read_save "$ro")"
  echo "ok   a full disk (64 KB tmpfs): one warning, the save as it was"
elif [ "$(id -u)" -ne 0 ]; then
  d=$(fresh readonly) && chmod 555 "$d"
  ride "$d" || fail "read-only: exit $?"
  expect_warnings read-only 1
  chmod 755 "$d"
  [ "$(read_save "$d")" = "300 2" ] || fail "read-only: the save changed"
  echo "ok   a read-only folder (permissions): one warning, the save as it was"
else
  echo "skip a read-only folder: running as root without mount rights"
fi
if [ ${#mounted[@]} -eq 0 ]; then
  d=$(fresh full)
  (trap '' XFSZ; ulimit -f 0; exec timeout 120 "$sim" --level 1 --save "$d" --events /dev/null) \
    2>"$work/ride.err" || fail "full (file size limit): exit $?"
  expect_warnings "full disk (file size limit)" 1
  [ "$(read_save "$d")" = "300 2" ] || fail "full disk: the save changed: $(read_save "$d")"
  echo "ok   a full disk (file size limit 0 standing in): one warning, the save as it was"
fi

# ---- 3. two games on one folder ------------------------------------------------------
# The first game stands in a free ride; the second wins mission 2 meanwhile. Without the
# lock the second would save that win over the first game's state; with it the second says
# the folder is in use and saves nothing.
if [ "$kills" -le 40 ]; then
  # The short form (CI) leaves this race between two processes to the long form: on a busy
  # machine the first game has been seen not to hold the folder yet when the second began.
  # The lock itself is tested in the test suite (FilePrefsStore's lock tests).
  echo "skip two games on one folder (the long form runs it)"
else
d=$(fresh two)
before=$(read_save "$d")
# The first one stands far longer than the second needs (an idle ride runs thousands of
# times faster than real time, so a short one could end before the second starts); it is
# stopped once the second is done, before it saves.
"$sim" --line 1 --driver idle --save "$d" --max-seconds 1000000 --events /dev/null 2>/dev/null &
first=$!
held=no
for _ in $(seq 3000); do
  if ! flock -n "$d/playerprefs.lock" true 2>/dev/null; then held=yes; break; fi
  sleep 0.01
done
[ "$held" = yes ] || fail "two games: the first game never took the folder's lock"
"$sim" --level 2 --save "$d" --events "$work/second.events" 2>"$work/second.err"
kill "$first" 2>/dev/null || fail "two games: the first game ended before the second was done"
wait "$first" 2>/dev/null || true
grep -q "in use by another Metro Cab" "$work/second.err" ||
  fail "two games: the second did not say the folder is in use: $(head -1 "$work/second.err")"
grep -q '"result":"win"' "$work/second.events" || fail "two games: the second game did not win"
state=$(read_save "$d")
[ "$state" = "$before" ] || fail "two games: the save changed from '$before' to '$state'"
echo "ok   two games on one folder: the second says so and saves nothing ($state)"
fi

# ---- 4. hostile data files and arguments ---------------------------------------------
tests/cli/hostile_inputs.sh "$build" | grep -v '^ok ' || true
tests/cli/hostile_inputs.sh "$build" >/dev/null || fail "hostile inputs (tests/cli/hostile_inputs.sh)"

if [ "$failures" -gt 0 ]; then
  echo "faults.sh: $failures failed"
  exit 1
fi
echo "faults.sh: all held"
