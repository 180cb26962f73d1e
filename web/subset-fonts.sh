#!/usr/bin/env bash
# Cuts the interface fonts down to the characters the game can show, for the web page
# (a full DejaVu Sans face is ~700 KB; the cut one ~50 KB). The characters: printable
# ASCII, Latin-1 and Latin Extended-A, the punctuation and signs the texts use, and every
# other character found in the game's sources and data, so that a new text is covered.
# Usage: web/subset-fonts.sh SOURCE_ROOT FONT_DIR OUT_DIR FONT...
set -euo pipefail
root=$1 fonts=$2 out=$3
shift 3
command -v pyftsubset >/dev/null || { echo "subset-fonts.sh: pyftsubset is missing (scripts/setup.sh --web installs fonttools)" >&2; exit 1; }
mkdir -p "$out"
ranges="U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+FFFD"
found=$(cd "$root" && find content menu ride rules stations train track audio services engine data \
          -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.json' \) -print0 2>/dev/null |
        xargs -0 cat | LC_ALL=C.UTF-8 grep -oP '[^\x00-\x7F]' 2>/dev/null | sort -u | tr -d '\n' || true)
for font in "$@"; do
  pyftsubset "$fonts/$font" --unicodes="$ranges" --text="$found" --no-hinting --legacy-kern \
    --layout-features=kern --drop-tables+=FFTM --output-file="$out/$font.tmp" 2>/dev/null
  mv "$out/$font.tmp" "$out/$font"
done
