#!/usr/bin/env bash
# Builds the web page with Debian's emscripten (the web-page preset, -Os -flto):
# build/web-page/app/metrocab.html with its .js, .wasm, .data, manifest, icons, service
# worker and compressed copies, and the station announcements beside it (announcements/,
# spoken by the desktop build's metrocab-announce). Every library of the game is compiled on the way (engine,
# the web backends, engine_stb, game and content libraries), so code the web toolchain
# cannot build fails here on the day it is written. Exits non-zero, with the compiler's
# message shown, on any failure.
# Usage: scripts/web-build.sh   (CMAKE_BUILD_PARALLEL_LEVEL sets the jobs; default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --web

build=build/web-page
# emscripten runs its JavaScript tools with node, which finds their modules (acorn) here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$build"

# Debian ships emscripten with a prebuilt, frozen cache under /usr/share, which any user
# can read. When that cache cannot be used (EM_CACHE pointing at an empty folder, or a
# cache that is neither frozen nor writable), emscripten gets a private one in the build
# folder: a tree of links to the packaged files, so nothing is copied or downloaded.
private_cache="$PWD/$build/.emcache"
probe_dir="$build/.probe"
probe() {
  mkdir -p "$probe_dir"
  printf '#include <vector>\nint main() { std::vector<int> v{1}; return v[0] - 1; }\n' >"$probe_dir/probe.cpp"
  em++ -std=c++20 -O0 "$probe_dir/probe.cpp" -o "$probe_dir/probe.js" >"$probe_dir/log" 2>&1
}
use_private_cache() {
  export EM_CACHE="$private_cache" EM_FROZEN_CACHE=""  # empty: not frozen
}
if [ -d "$private_cache" ]; then
  use_private_cache
elif ! probe; then
  system_cache=$(env -u EM_CACHE -u EM_FROZEN_CACHE em-config CACHE)
  echo "web-build.sh: emscripten cannot use its cache as it is; using $private_cache (links to $system_cache)"
  mkdir -p "$private_cache"
  cp -rs "$system_cache"/. "$private_cache"/
  # The lock and the sanity stamp are written to: they must be our own files.
  rm -f "$private_cache/cache.lock" "$private_cache/sanity.txt"
  use_private_cache
fi
if ! probe; then
  echo "web-build.sh: emscripten cannot compile a test program:" >&2
  cat "$probe_dir/log" >&2
  [ -z "${system_cache:-}" ] || rm -rf "$private_cache"  # decide afresh next time
  exit 1
fi

# Configuring an existing build folder again is quick and picks up preset changes.
if ! emcmake cmake --preset web-page >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "web-build.sh: configuring the web build failed" >&2
  exit 1
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
if ! cmake --build "$build" -j "$jobs"; then
  echo "web-build.sh: the web toolchain cannot compile the code above (see docs/web-toolchain.md)" >&2
  exit 1
fi

# The station announcements are spoken at build time by metrocab-announce, a tool of the
# desktop build (with espeak-ng and oggenc), and served beside the page in announcements/,
# where a ride fetches its line's files; they are not in the page's bundle.
host=build/release
if cmake --preset release >"$build/announcements.log" 2>&1 &&
   cmake --build "$host" -j "$jobs" --target announcements >>"$build/announcements.log" 2>&1 &&
   [ -d "$host/announcements/line-1" ]; then
  rm -rf "$build/app/announcements.new"
  mkdir -p "$build/app/announcements.new"
  cp -r "$host"/announcements/line-* "$build/app/announcements.new/"
  rm -rf "$build/app/announcements"
  mv "$build/app/announcements.new" "$build/app/announcements"
  echo "web-build.sh: $(find "$build/app/announcements" -name '*.ogg' | wc -l) station announcements beside the page ($(du -sh "$build/app/announcements" | cut -f1))"
else
  echo "web-build.sh: the station announcements could not be made (see $build/announcements.log); the page rides without them" >&2
fi
libs=$(find "$build" -name .emcache -prune -o -name '*.a' -printf '%f\n' | sort | tr '\n' ' ')
echo "web-build.sh: web toolchain compiled: ${libs:-no libraries}"
echo "web-build.sh: the page is $build/app/metrocab.html (scripts/play-web.sh serves it)"
