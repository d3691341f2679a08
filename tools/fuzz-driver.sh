#!/bin/bash
# Fuzzes the driver client for as long as asked and prints what it did.
#   tools/fuzz-driver.sh [SECONDS] [LIBFUZZER-OPTION...]   (default 300 s)
# Builds the fuzz tree (preset fuzz: clang, libFuzzer, ASan + UBSan), starts
# from the checked-in seed corpus (tests/fuzz/corpus) plus the inputs found
# by earlier runs (build/fuzz/fuzz-work/corpus). A finding stops libFuzzer;
# it is kept in build/fuzz/fuzz-work/findings/ and the fuzzing goes on for
# the rest of the time. Prints the executions, the corpus and each finding's
# first report line; exits 1 if there was a finding.
# Run a finding again:     build/fuzz/tests/fuzz/driver_fuzz FILE
# Keep new seeds for good: build/fuzz/tests/fuzz/driver_fuzz -merge=1 tests/fuzz/corpus build/fuzz/fuzz-work/corpus
set -u -o pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
seconds=${1:-300}
shift || true

cmake --preset fuzz >/dev/null || exit 1
cmake --build build/fuzz --target driver_fuzz >/dev/null || exit 1

work=build/fuzz/fuzz-work
mkdir -p "$work/corpus" "$work/findings"
noAslr=()
setarch "$(uname -m)" -R true 2>/dev/null && noAslr=(setarch "$(uname -m)" -R)

executions=0
findings=0
end=$((SECONDS + seconds))
run=0
seen=" "
while ((SECONDS < end)); do
  run=$((run + 1))
  log=$work/run-$run.log
  "${noAslr[@]}" build/fuzz/tests/fuzz/driver_fuzz -max_total_time=$((end - SECONDS)) -max_len=4096 -timeout=10 \
    -print_final_stats=1 -dict=tests/fuzz/driver.dict -artifact_prefix="$work/findings/" "$@" "$work/corpus" \
    tests/fuzz/corpus >"$log" 2>&1
  status=$?
  done=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  if [[ -z $done ]]; then
    done=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  fi
  executions=$((executions + ${done:-0}))
  if [[ $status -ne 0 ]]; then
    artifact=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -1 | sed 's/Test unit written to //')
    # An input of the corpus that fails ends every run at its start: said
    # once, and the fuzzing stops, as it could only repeat itself.
    if [[ -z $artifact || $seen == *" $artifact "* ]]; then
      echo "an input of the corpus fails at every start (log $log); fuzzing stopped"
      break
    fi
    seen+="$artifact "
    findings=$((findings + 1))
    report=$(grep -m1 -E 'ERROR: (AddressSanitizer|libFuzzer)|runtime error|client promise broken' "$log")
    echo "finding: $artifact: ${report:-exit status $status}"
  fi
done
echo "executions: $executions in $seconds s, $run run(s)"
echo "corpus:     $(find "$work/corpus" -type f | wc -l) inputs found so far, $(find tests/fuzz/corpus -type f | wc -l) seeds"
echo "findings:   $findings (kept in $work/findings)"
[[ $findings -eq 0 ]]
