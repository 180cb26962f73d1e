#!/usr/bin/env bash
# Completes the linked page in OUT_DIR: icons, manifest, the service worker stamped with
# this build's version and file list, and a brotli (.br) and gzip (.gz) copy of each file
# for servers that send pre-compressed files.
# Usage: web/finish-page.sh WEB_SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
cd "$out"
for size in 192 512; do
  if [ ! -s "icon-$size.png" ] || [ "$src/make-icon.py" -nt "icon-$size.png" ]; then
    python3 "$src/make-icon.py" "$size" "icon-$size.png"
  fi
done
cp "$src/manifest.webmanifest" manifest.webmanifest
files=(metrocab.html metrocab.js metrocab.wasm metrocab.data manifest.webmanifest icon-192.png icon-512.png)
version=$(cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"./%s",' "${files[@]}")
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[${list%,}]|" "$src/sw.js" > sw.js
for f in "${files[@]}" sw.js; do
  case "$f" in *.png) continue ;; esac
  if command -v brotli >/dev/null; then brotli -f -q 11 -k "$f"; fi
  gzip -f -k -n -9 "$f"
done
