#!/usr/bin/env bash
# Sets up the machine, builds Metro Cab (optimised) and runs every test.
# Usage: scripts/test.sh [--preset release|dev|clang-ubsan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset="${2:?--preset needs release, dev or clang-ubsan}"; shift 2 ;;
    -h|--help) echo "usage: scripts/test.sh [--preset release|dev|clang-ubsan]"; exit 0 ;;
    *) echo "test.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
# The picture tests need a display. Without one they would skip, so run them on a virtual one.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  runner=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
"${runner[@]}" ctest --preset "$preset" -j "$jobs"
