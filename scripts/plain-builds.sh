#!/usr/bin/env bash
# Builds Metro Cab the way a user or a distribution packager does, without our presets:
# plain `cmake -DCMAKE_BUILD_TYPE=Release` and `RelWithDebInfo` (their -O3 / -O2 -g and no
# warnings as errors), then runs a mission in each build's simulator. Exits non-zero if
# either build fails or its simulator does not finish the mission.
# Usage: scripts/plain-builds.sh   (CMAKE_BUILD_PARALLEL_LEVEL sets the jobs; default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
for type in Release RelWithDebInfo; do
  dir=build/plain-$type
  echo "== plain $type build in $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; echo "plain-builds.sh: configuring $type failed" >&2; exit 1; }
  cmake --build "$dir" -j "$jobs"
  result=$("$dir/app/metrocab-sim" --level 1 --seed 1 | tail -n 1)
  grep -q '"result":"win"' <<<"$result" ||
    { echo "plain-builds.sh: the $type simulator did not win mission 1: $result" >&2; exit 1; }
  echo "plain $type: built, mission 1 won"
done
