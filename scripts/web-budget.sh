#!/usr/bin/env bash
# Measures the web page against its budgets: wasm + js + data <= 600 KB brotli, the first
# frame in headless chromium <= 1.5 s cold on 127.0.0.1; and reports the page's frames per
# second in SwiftShader (menu and ride at 1280x720 and 844x390 at ratio 2); the game's heap
# at the menu <= 150 MB and in a ride on line 1 <= 200 MB. Exits 1 when a budget is broken.
# Builds the page first if it is missing.
# Usage: scripts/web-budget.sh [--no-fps]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-test.sh --deps-only
exec node tests/web/measure.mjs "$@"
