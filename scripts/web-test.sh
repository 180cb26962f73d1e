#!/usr/bin/env bash
# Runs the browser tests (tests/web, node's test runner with puppeteer-core on the system's
# chromium) against the page that scripts/web-build.sh built; builds it first if it is
# missing. Test files run one after another, each starting its own browsers.
# Usage: scripts/web-test.sh [TEST_FILE...]   (default: every tests/web/*.test.mjs)
#        scripts/web-test.sh --deps-only      (set up, build and install; run nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web
[ -f build/web-page/app/metrocab.wasm ] || scripts/web-build.sh

cd tests/web
# The pinned puppeteer-core of package-lock.json; it downloads no browser.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.metrocab-lock; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.metrocab-lock
fi
[ "${1:-}" = --deps-only ] && exit 0
if [ $# -gt 0 ]; then files=("$@"); else files=(*.test.mjs); fi
status=0
for f in "${files[@]}"; do
  echo "web-test.sh: $f"
  node --test "$f" || status=1
done
exit $status
