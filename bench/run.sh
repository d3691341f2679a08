#!/bin/bash
# Builds the benchmarks optimised and without sanitizers (build/bench) and
# runs every one, each figure and its floor interleaved at random over the
# repetitions; prints figure, floor and their ratio (medians of CPU time).
#   bench/run.sh [repetitions]     default 10
#   ZEMI_BENCH_BRIEF=1 bench/run.sh   each once, briefly (what ./test does)
# Exits non-zero if a build fails or a benchmark stops with an error.
set -u -o pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
repetitions=${1:-10}
brief=${ZEMI_BENCH_BRIEF:-0}
programs=(transport_bench driver_bench mixer_bench)

mkdir -p build
if ! cmake --preset bench >build/bench.configure.log 2>&1; then
  cat build/bench.configure.log
  exit 1
fi
cmake --build build/bench -j "${ZEMI_JOBS:-2}" --target "${programs[@]}" -- --quiet || exit 1

args=(--benchmark_format=csv --benchmark_color=false)
if [[ $brief == 1 ]]; then
  args+=(--benchmark_min_time=0.01)
else
  args+=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
    --benchmark_report_aggregates_only=true)
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
status=0
for program in "${programs[@]}"; do
  if ! "build/bench/bench/$program" "${args[@]}" >>"$results" 2>/dev/null; then
    echo "$program failed" >&2
    status=1
  fi
done

# CSV: name,iterations,real_time,cpu_time,time_unit,...,error_occurred,error_message
awk -F, -v brief="$brief" '
  $1 == "name" { next }
  {
    name = $1
    gsub(/"/, "", name)
    if ($9 ~ /true/) { printf "FAILED %s: %s\n", name, $10; failed = 1; next }
    if (brief != 1) {
      if (name !~ /_median$/) next
      sub(/_median$/, "", name)
    }
    cpu[name] = $4
    unit[name] = $5
    names[++count] = name
  }
  END {
    printf "%-44s %14s %14s %7s\n", "figure", "figure cpu", "floor cpu", "ratio"
    for (i = 1; i <= count; ++i) {
      floor = names[i]
      if (floor !~ /Floor/) continue
      figure = floor
      sub(/Floor/, "", figure)
      if (!(figure in cpu) || cpu[floor] == 0) { printf "%-44s (no figure)\n", floor; continue }
      printf "%-44s %11.1f %2s %11.1f %2s %7.2f\n", figure, cpu[figure], unit[figure], cpu[floor], unit[floor], cpu[figure] / cpu[floor]
    }
    exit failed
  }' "$results" || status=1
exit "$status"
