#!/usr/bin/env bash
# Runs the same headless rides with two builds of metrocab-sim and compares their event
# streams byte for byte: every line and mission, several seeds and driving options.
# Usage: bench/compare-sim.sh OLD_SIM NEW_SIM [JOBS]
# Exit 0 when every stream is identical; 1 with the differing cases listed.
set -euo pipefail
old=${1:?usage: compare-sim.sh OLD_SIM NEW_SIM [JOBS]}
new=${2:?usage: compare-sim.sh OLD_SIM NEW_SIM [JOBS]}
jobs=${3:-4}
for bin in "$old" "$new"; do
    [[ -x $bin ]] || { echo "compare-sim: '$bin' is not an executable" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=()
drives=("" "--skip-stops" "--cruise 45" "--stop-offset 3" "--stop-offset -2"
        "--obey-signals no --obey-limits no" "--input pointer" "--input keys"
        "--doors yes" "--doors no")
for line in 1 2 3 4 5 6 7 8; do
    for seed in 1 2 17; do
        cases+=("--line $line --seed $seed")
    done
    for d in "${drives[@]:1}"; do
        cases+=("--line $line --seed 5 $d")
    done
done
for level in 1 2 3 4 5 6 7 8 9 10; do
    for seed in 1 3; do
        cases+=("--level $level --seed $seed")
    done
    for d in "--doors yes" "--input pointer" "--cruise 60 --stop-offset 1" "--driver idle --max-seconds 120"; do
        cases+=("--level $level --seed 9 $d")
    done
done

run_case() {  # index, options
    local i=$1; shift
    "$old" "$@" --events "$work/$i.old" >/dev/null 2>"$work/$i.old.err" || echo "exit $?" >>"$work/$i.old.err"
    "$new" "$@" --events "$work/$i.new" >/dev/null 2>"$work/$i.new.err" || echo "exit $?" >>"$work/$i.new.err"
    if cmp -s "$work/$i.old" "$work/$i.new" && cmp -s "$work/$i.old.err" "$work/$i.new.err"; then
        echo "same $i"
    else
        echo "DIFF $i: $*"
    fi
}
export -f run_case
export old new work

for i in "${!cases[@]}"; do printf '%s\0' "$i ${cases[$i]}"; done |
    xargs -0 -P "$jobs" -I{} bash -c 'run_case {}' >"$work/report"
differ=$(grep -c '^DIFF' "$work/report" || true)
total=${#cases[@]}
grep '^DIFF' "$work/report" || true
echo "compare-sim: $((total - differ)) of $total event streams identical"
[[ $differ -eq 0 ]]
