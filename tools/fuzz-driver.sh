#!/bin/bash
# Fuzzes the driver client for as long as asked and prints what it did.
#   tools/fuzz-driver.sh [SECONDS] [LIBFUZZER-OPTION...]   (default 300 s)
# Builds the fuzz tree (preset fuzz: clang, libFuzzer, ASan + UBSan), starts
# from the checked-in seed corpus (tests/fuzz/corpus) plus the inputs found
# by earlier runs (build/fuzz/fuzz-work/corpus), and keeps every input that
# broke something in build/fuzz/fuzz-work/findings/. Prints the executions,
# the corpus size and the findings; exits 1 if there is any finding.
# Run one finding again:    build/fuzz/tests/fuzz/driver_fuzz FILE
# Keep new seeds for good:  build/fuzz/tests/fuzz/driver_fuzz -merge=1 tests/fuzz/corpus build/fuzz/fuzz-work/corpus
set -u -o pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
seconds=${1:-300}
shift || true

cmake --preset fuzz >/dev/null || exit 1
cmake --build build/fuzz --target driver_fuzz -- --quiet || exit 1

work=build/fuzz/fuzz-work
mkdir -p "$work/corpus" "$work/findings"
before=$(find "$work/findings" -type f | wc -l)
noAslr=()
setarch "$(uname -m)" -R true 2>/dev/null && noAslr=(setarch "$(uname -m)" -R)

log=$work/last-run.log
# Findings do not stop the run: each is kept and the fuzzing goes on.
"${noAslr[@]}" build/fuzz/tests/fuzz/driver_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -artifact_prefix="$work/findings/" "$@" "$work/corpus" tests/fuzz/corpus >"$log" 2>&1
status=$?

executions=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | awk '{s+=$1} END {print s+0}')
if [[ $executions -eq 0 ]]; then
  # With -fork the workers' totals are in the progress lines.
  executions=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
fi
after=$(find "$work/findings" -type f | wc -l)
echo "executions: ${executions:-0} in ${seconds} s"
echo "corpus:     $(find "$work/corpus" -type f | wc -l) inputs found by runs so far (log: $log)"
echo "findings:   $((after - before)) new, $after kept in $work/findings"
if [[ $after -gt $before ]]; then
  grep -E '^(==[0-9]+==ERROR|SUMMARY|client promise broken|.*runtime error)' "$log" | sort | uniq -c | head -20
  exit 1
fi
[[ $status -eq 0 ]] || { echo "the fuzzer ended with status $status (log: $log)"; exit 1; }
