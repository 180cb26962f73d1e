#!/usr/bin/env bash
# Hostile files and arguments given to the game and the simulator: each run must end within
# a bounded time with the expected exit code and exactly one line on stderr, never a crash,
# a hang or a quiet success. Usage: tests/cli/hostile_inputs.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: hostile_inputs.sh BUILD_DIR}
sim="$build/app/metrocab-sim"
game="$build/app/metrocab"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/metrocab-hostile-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE WHAT -- COMMAND...: runs COMMAND (60 s at most) and checks its exit code and
# that stderr holds exactly one line.
expect() {
    local code=$1 what=$2
    shift 3
    local err="$work/stderr" got lines
    timeout 60 "$@" >"$work/stdout" 2>"$err" </dev/null
    got=$?
    lines=$(wc -l <"$err")
    if [ "$got" -eq 124 ]; then
        echo "FAIL $what: hung (stopped after 60 s)"
        failures=$((failures + 1))
    elif [ "$got" -ne "$code" ] || [ "$lines" -ne 1 ]; then
        echo "FAIL $what: exit $got (expected $code), $lines lines on stderr:"
        sed 's/^/    /' "$err" | head -5
        failures=$((failures + 1))
    else
        echo "ok   $what: exit $got: $(cat "$err")"
    fi
}

# A fresh copy of the built-in data, named after the case; prints its folder.
data() {
    local d="$work/data-$1"
    rm -rf "$d"
    cp -r "$root/data" "$d"
    echo "$d"
}

d=$(data fifo) && rm "$d/lines.json" && mkfifo "$d/lines.json"
expect 3 "lines.json is a FIFO" -- "$sim" --level 1 --data "$d"
d=$(data dir) && rm "$d/lines.json" && mkdir "$d/lines.json"
expect 3 "lines.json is a directory" -- "$sim" --level 1 --data "$d"
d=$(data big) && truncate -s 100M "$d/lines.json"
expect 3 "lines.json is 100 MB" -- "$sim" --level 1 --data "$d"
d=$(data garbage) && head -c 4096 /dev/urandom >"$d/lines.json"
expect 3 "lines.json is garbage" -- "$sim" --level 1 --data "$d"
d=$(data link) && ln -sf /dev/zero "$d/lines.json"
expect 3 "lines.json is a link to a device" -- "$sim" --level 1 --data "$d"
d=$(data rail) && rm "$d/rails/TunnelLong.json" && mkfifo "$d/rails/TunnelLong.json"
expect 3 "a rail file is a FIFO" -- "$sim" --level 1 --data "$d"
d=$(data far) && sed -i '0,/"position": \[/s//"position": [1e12, /' "$d/lines.json" &&
    sed -i '0,/"position": \[1e12, [^,]*,/s//"position": [1e12,/' "$d/lines.json"
expect 3 "a piece a million kilometres out" -- "$sim" --level 1 --data "$d"
d=$(data mission) && sed -i "s/\"Gare de l'Est\"/\"Gare de l'Ouest\"/g" "$d/lines.json"
expect 3 "a mission's stations are not on line 1" -- "$sim" --level 2 --data "$d"

expect 1 "events to a full device" -- "$sim" --level 1 --max-seconds 2 --events /dev/full
expect 1 "standard output on a full device" -- bash -c "'$sim' --level 1 --max-seconds 2 >/dev/full"
expect 2 "a directory as the script" -- "$sim" --level 1 --driver script --script "$work"
mkfifo "$work/script.fifo"
expect 2 "a FIFO as the script" -- "$sim" --level 1 --driver script --script "$work/script.fifo"
printf '1 camera 1e10\n' >"$work/camera.txt"
expect 2 "a viewpoint too large for a number" -- \
    "$sim" --level 1 --driver script --script "$work/camera.txt"

if [ -x "$game" ]; then
    expect 3 "--check-not-blank on a directory" -- "$game" --check-not-blank "$work"
    expect 3 "--check-not-blank on a FIFO" -- "$game" --check-not-blank "$work/script.fifo"
    head -c 1000 /dev/urandom >"$work/noise.png"
    expect 3 "--check-not-blank on noise" -- "$game" --check-not-blank "$work/noise.png"
fi

# A save that is a FIFO is set aside with one warning; the ride itself goes ahead.
mkdir "$work/save" && mkfifo "$work/save/playerprefs.txt"
expect 0 "the save is a FIFO" -- \
    "$sim" --level 1 --max-seconds 2 --events /dev/null --save "$work/save"

if [ "$failures" -gt 0 ]; then
    echo "hostile_inputs: $failures failed"
    exit 1
fi
echo "hostile_inputs: all passed"
