#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz, the "fuzz" preset) and runs them all in
# parallel, each for SECONDS (default 60), starting from the committed seed corpora.
# New inputs that reach new code go to build/fuzz/corpus/<target>/ (the committed seeds stay
# as they are); a failing input is kept as build/fuzz/findings/<target>/crash-*.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]    (needs scripts/setup.sh --fuzz)
# Exits non-zero when any target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, got '$seconds'" >&2; exit 2 ;;
esac
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing: run scripts/setup.sh --fuzz" >&2; exit 2; }

export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
out=build/fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for t in "${targets[@]}"; do
  [ -x "$out/tests/fuzz/$t" ] || { echo "fuzz.sh: no target '$t'" >&2; exit 2; }
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "tests/fuzz/corpus/$t"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  "$out/tests/fuzz/$t" "$out/corpus/$t" "tests/fuzz/corpus/$t" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/findings/$t/" -print_final_stats=1 >"$out/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz.sh: $t: no fault in $runs runs (${seconds}s)"
  else
    failed=1
    echo "fuzz.sh: $t FOUND A FAULT; the input is in $out/findings/$t/, the report in $out/$t.log:"
    grep -m 5 -E 'property failed|ERROR: |runtime error|SUMMARY' "$out/$t.log" | sed 's/^/    /'
  fi
done
exit $failed
