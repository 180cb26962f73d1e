#!/usr/bin/env bash
# Frame times of the menu and a ride (bench-render's FrameTimes benchmarks) over several runs
# under Xvfb with Mesa's software OpenGL on two cores, for one build or several side by side:
# the builds take turns run by run, so that a machine that gets busier or quieter meanwhile
# weighs on each alike. Prints each run and, per build, the figures over all its runs: the
# median of the runs' medians, the fastest frame, the worst 99th percentile and the slowest
# frame, the lowest and the median frames per second, the processor time per frame (the
# software renderer's threads included: less swayed by other work on the machine), and the
# work per frame (fragments shaded, lights evaluated per pixel, pixels blended, draws), and
# the ride's frames by what they show (the tunnel, a platform, the stop, boarding).
# Usage: bench/frame-times.sh [--runs N] [--cpus LIST] [--filter REGEX] [BUILD_DIR...]
#   BUILD_DIR  a build folder holding bench/bench-render (default build/release)
#   --runs     runs per build (default 7)
#   --cpus     the cores the runs may use, as taskset takes them (default 0,1)
#   --filter   which benchmarks (default FrameTimes: the menu and the ride)
set -euo pipefail
runs=7
cpus=0,1
filter=FrameTimes
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --cpus) cpus=${2:?--cpus needs a list}; shift 2 ;;
    --filter) filter=${2:?--filter needs a pattern}; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "frame-times.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
    *) builds+=("$1"); shift ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "frame-times.sh: --runs takes a whole number above 0, not '$runs'" >&2; exit 2 ;; esac
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
for b in "${builds[@]}"; do
  if [ ! -x "$b/bench/bench-render" ]; then
    echo "frame-times.sh: $b/bench/bench-render is not built" >&2
    exit 2
  fi
done
for tool in xvfb-run taskset python3; do
  command -v "$tool" >/dev/null || { echo "frame-times.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
for ((run = 1; run <= runs; run++)); do
  for i in "${!builds[@]}"; do
    echo "frame-times.sh: run $run of $runs, ${builds[$i]}" >&2
    xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cpus" "${builds[$i]}/bench/bench-render" \
      --benchmark_filter="$filter" --benchmark_format=json >"$out/$i-$run.json" 2>/dev/null ||
      { echo "frame-times.sh: ${builds[$i]} failed in run $run" >&2; exit 1; }
  done
done

python3 - "$out" "$runs" "${builds[@]}" <<'EOF'
import json, os, statistics, sys

out, runs, builds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
rows = {}  # (build, benchmark) -> one dict of counters per run
for i, build in enumerate(builds):
    for run in range(1, runs + 1):
        with open(os.path.join(out, f"{i}-{run}.json")) as f:
            for b in json.load(f)["benchmarks"]:
                if "FrameTimes" not in b["name"]:
                    continue
                if b.get("error_occurred"):
                    sys.exit(f"frame-times.sh: {build}: {b['name']}: {b.get('error_message')}")
                name = b["name"].split("/")[0].removeprefix("BM_").removesuffix("FrameTimes")
                rows.setdefault((build, name), []).append(b)

times = ["frame_ms_median", "frame_ms_min", "frame_ms_p99", "frame_ms_max", "frames_per_second",
         "frames_over_16.7ms", "cpu_ms_median"]
heads = ["median ms", "min ms", "p99 ms", "max ms", "fps", ">16.7ms", "cpu ms"]
work = ["scene_fragments_K", "scene_pixel_lights_K", "occluder_fragments_K", "ui_fragments_K",
        "ui_blended_px_K", "ui_opaque_px_K", "ui_unfiltered_px_K", "draws", "ui_batches", "ui_baked", "triangles_K", "cpu_ms_mean",
        "scene_ms", "ui_ms", "frames_allocating", "allocating_ms_mean"]
width = max(len(b) for b in builds)

print("Each run:")
print(f"{'build':<{width}}  {'scene':<5} run  " + "  ".join(f"{h:>9}" for h in heads))
for (build, name), results in rows.items():
    for run, r in enumerate(results, 1):
        print(f"{build:<{width}}  {name:<5} {run:>3}  " +
              "  ".join(f"{r.get(k, float('nan')):>9.2f}" for k in times))

print(f"\nOver the runs (median of medians, fastest, worst p99, slowest, lowest and median fps,")
print("median processor time per frame):")
print(f"{'build':<{width}}  {'scene':<5} runs " +
      "  ".join(f"{h:>9}" for h in ["median ms", "min ms", "p99 ms", "max ms", "min fps", "med fps",
                                     "cpu ms"]))
for (build, name), results in rows.items():
    col = lambda k: [r[k] for r in results if k in r]
    cells = [statistics.median(col("frame_ms_median")), min(col("frame_ms_min")),
             max(col("frame_ms_p99")), max(col("frame_ms_max")), min(col("frames_per_second")),
             statistics.median(col("frames_per_second")), statistics.median(col("cpu_ms_median"))]
    print(f"{build:<{width}}  {name:<5} {len(results):>4} " + "  ".join(f"{c:>9.2f}" for c in cells))

phases = ["tunnel", "platform", "stop", "boarding"]
if any(f"{ph}_frames" in r for results in rows.values() for r in results for ph in phases):
    print("\nThe ride by what it shows (frames and frames over 16.7 ms: means over the runs; the")
    print("median of the runs' medians and the worst p99):")
    print(f"{'build':<{width}}  {'part':<8} " +
          "  ".join(f"{h:>9}" for h in ["frames", "median ms", "p99 ms", ">16.7ms", "share"]))
    for (build, name), results in rows.items():
        for ph in phases:
            runs_with = [r for r in results if r.get(f"{ph}_frames", 0) > 0]
            if not runs_with:
                continue
            frames = statistics.mean([r[f"{ph}_frames"] for r in runs_with])
            over = statistics.mean([r[f"{ph}_over_16.7ms"] for r in runs_with])
            cells = [frames, statistics.median([r[f"{ph}_ms_median"] for r in runs_with]),
                     max(r[f"{ph}_ms_p99"] for r in runs_with), over]
            print(f"{build:<{width}}  {ph:<8} " + "  ".join(f"{c:>9.2f}" for c in cells) +
                  f"  {100.0 * over / frames:>8.1f}%")

print("\nWork per frame, mean over the runs (K = thousands; cpu_ms_mean: processor time of the")
print("whole process; scene_ms, ui_ms: each pass finished alone; frames_allocating: timed frames")
print("whose drawing allocated, allocating_ms_mean: how long they took):")
print(f"{'build':<{width}}  {'scene':<5} " + " ".join(f"{k.removesuffix('_K'):>14}" for k in work))
for (build, name), results in rows.items():
    cells = [statistics.mean([r[k] for r in results]) if all(k in r for r in results) else float("nan")
             for k in work]
    print(f"{build:<{width}}  {name:<5} " + " ".join(f"{c:>14.1f}" for c in cells))
EOF
