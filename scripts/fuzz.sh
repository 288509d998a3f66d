#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ for a given time each, one after the
# other (or all at once with -p), and prints the runs each made.
#   scripts/fuzz.sh SECONDS [-p] [-n RUNS] [TARGET...]
# The working corpus grows in build/fuzz/corpus/<target>, seeded from
# fuzz/corpus/<target>; a failing input is saved in build/fuzz/artifacts/.
# Exits non-zero when a target finds a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz.sh SECONDS [-p] [-n RUNS] [TARGET...]}
shift
parallel=0
runs=-1
while [ $# -gt 0 ]; do
  case "$1" in
    -p) parallel=1; shift ;;
    -n) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(DescriptorFuzz IniFuzz CatalogueFuzz)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 >/dev/null

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t"
  # -close_fd_mask=1: the targets print nothing worth keeping.
  "$out/fuzz/$t" "$out/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" -runs="$runs" \
    -artifact_prefix="$out/artifacts/$t-" -print_final_stats=1 -close_fd_mask=1 >"$out/logs/$t.log" 2>&1
}
report() {
  local t=$1 rc=$2
  local done_line
  done_line=$(grep -E '^Done [0-9]+ runs' "$out/logs/$t.log" | tail -1 || true)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $t: ${done_line:-no summary} (corpus $(ls "$out/corpus/$t" | wc -l) inputs)"
  else
    echo "fuzz: $t FAILED (exit $rc); log $out/logs/$t.log, inputs in $out/artifacts/"
    grep -E 'ERROR|SUMMARY|Test unit written' "$out/logs/$t.log" | head -5
  fi
}

failed=0
declare -A pids rcs
for t in "${targets[@]}"; do
  rcs[$t]=0
  if [ "$parallel" -eq 1 ]; then
    run_one "$t" &
    pids[$t]=$!
  else
    run_one "$t" || rcs[$t]=$?
  fi
done
for t in "${targets[@]}"; do
  if [ "$parallel" -eq 1 ]; then wait "${pids[$t]}" || rcs[$t]=$?; fi
  report "$t" "${rcs[$t]}"
  [ "${rcs[$t]}" -eq 0 ] || failed=1
done
exit "$failed"
