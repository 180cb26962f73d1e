#!/usr/bin/env bash
# Installs the Debian packages Metro Cab needs to build, test and play.
# Idempotent: only missing packages are installed. Runs apt as root directly,
# otherwise through sudo. espeak-ng and vorbis-tools speak the station announcements at build
# time. Pass --web to also install the web toolchain, --package for
# making and checking the Debian package, --fuzz for the fuzz targets (clang, libFuzzer).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libglfw3-dev libgl-dev libopenal-dev libopenal1
  libx11-dev libxi-dev libxss-dev libxrandr-dev libxtst-dev
  libcurl4-openssl-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core
  espeak-ng vorbis-tools
  xvfb xauth libgl1-mesa-dri libglx-mesa0
)
for arg in "$@"; do
  case "$arg" in
    # The web page: its toolchain, font subsetting, compression, and the browser tests'
    # chromium and node (npm only when no node is there yet: a node from elsewhere brings
    # its own npm, and Debian's would fight it).
    --web)
      packages+=(emscripten fonttools brotli chromium)
      command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
      ;;
    # Making and checking the Debian package (scripts/package.sh).
    --package) packages+=(dpkg-dev file desktop-file-utils appstream) ;;
    # The fuzz targets (scripts/fuzz.sh) and the clang sanitizer build: clang, libFuzzer and
    # the sanitizer runtimes (compiler-rt), and llvm-symbolizer for readable stack traces.
    --fuzz) packages+=(clang libclang-rt-14-dev llvm-14) ;;
    -h|--help) echo "usage: scripts/setup.sh [--web] [--package] [--fuzz]"; exit 0 ;;
    *) echo "setup.sh: unknown option '$arg' (try --help)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup.sh: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "setup.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
