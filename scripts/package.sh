#!/usr/bin/env bash
# Makes the Debian package of the desktop game from the release build (build/package/*.deb)
# and, with --check, proves it: the desktop entry and the AppStream metainfo pass their
# validators, the package unpacks into a temporary root (dpkg -x, nothing is installed on
# the machine), its dependencies are the Debian runtime libraries, and the game runs from
# there with its installed data: a ride in metrocab-sim, a screenshot of the menu under
# Xvfb, and the authoring tool finding the data beside itself.
# Usage: scripts/package.sh [--check] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
check=no
build=yes
for arg in "$@"; do
  case "$arg" in
    --check) check=yes ;;
    --no-build) build=no ;;
    -h|--help) echo "usage: scripts/package.sh [--check] [--no-build]"; exit 0 ;;
    *) echo "package.sh: unknown option '$arg' (try --help)" >&2; exit 2 ;;
  esac
done
scripts/setup.sh --package
if [ "$build" = yes ]; then
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs"
fi
out=build/package
rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack -G DEB --config ../release/CPackConfig.cmake >cpack.log 2>&1) ||
  { cat "$out/cpack.log" >&2; echo "package.sh: cpack failed" >&2; exit 1; }
deb=$(ls "$out"/*.deb)
echo "package.sh: made $deb"
[ "$check" = yes ] || exit 0

fail() { echo "package.sh: $*" >&2; exit 1; }
root=$(mktemp -d)
save=$(mktemp -d)
trap 'rm -rf "$root" "$save"' EXIT
dpkg -x "$deb" "$root"

echo "== dependencies: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package does not depend on the C library"
dpkg-deb -f "$deb" Depends | grep -q 'libopenal1' || fail "the package does not depend on OpenAL"

echo "== validators"
desktop-file-validate "$root/usr/share/applications/com.studio.metrocab.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/com.studio.metrocab.metainfo.xml"
for size in 16 48 256 512; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/com.studio.metrocab.png"
  [ -s "$icon" ] || fail "no ${size}px icon"
  "$root/usr/bin/metrocab" --check-not-blank "$icon" >/dev/null || fail "the ${size}px icon is blank"
done

ls "$root/usr/share/metrocab/announcements/line-1/"*-here.ogg >/dev/null 2>&1 ||
  fail "the package has no station announcements"

echo "== the installed game runs from $root"
"$root/usr/bin/metrocab" --version
validated=$("$root/usr/bin/metrocab-author" validate)
grep -q "^$root/usr/share/metrocab" <<<"$validated" ||
  fail "the installed authoring tool did not read the installed data: $validated"
result=$("$root/usr/bin/metrocab-sim" --line 1 --seed 1 | tail -n 1)
grep -q '"result":"new_line"' <<<"$result" || fail "the installed simulator's ride did not end well: $result"
echo "metrocab-sim --line 1: $result"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$root/usr/bin/metrocab" --save "$save" --screenshot "$root/menu.png" --frames 5
"$root/usr/bin/metrocab" --check-not-blank "$root/menu.png"
echo "package.sh: the package installs and runs"
