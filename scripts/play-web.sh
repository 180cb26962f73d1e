#!/usr/bin/env bash
# Sets up the web toolchain, builds the web page and serves it on 127.0.0.1; open the
# printed address in a browser. Ctrl+C stops the server.
# Usage: scripts/play-web.sh [PORT]   (default 8080; 0 picks a free port)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
case "$port" in ''|*[!0-9]*) echo "play-web.sh: PORT must be a number, got '$port'" >&2; exit 2 ;; esac
scripts/web-build.sh
exec node web/serve.mjs build/web-page/app "$port"
