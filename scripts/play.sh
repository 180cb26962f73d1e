#!/usr/bin/env bash
# Sets up the machine, builds Metro Cab (optimised) and starts the game on its menu.
# Arguments are passed to the game (see: scripts/play.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target metrocab
exec build/release/app/metrocab "$@"
