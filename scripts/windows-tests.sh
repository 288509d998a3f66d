#!/usr/bin/env bash
# Runs one Windows preset's tests under Wine:  windows-tests.sh PRESET PREFIX
# (after begin_wine_tests PREFIX, see scripts/virtual-screen.sh).
#
# No test is tried twice but a window test (label "window"), and that only
# once, alone: in the 64-bit build each case is a test of its own; in the
# 32-bit build, where a test is a whole program, the failed cases are read
# from its XML results and each runs again by itself. Every such rerun is
# printed as "FLAKY <case>" and added to ORVANTA_FLAKY_LOG (default
# build/flaky.log), whose lines scripts/test.sh counts at the end. A flaky case
# is a fault to find: the goal is no FLAKY line at all.
#
# A skipped case fails the run too, unless ORVANTA_ALLOW_SKIPS=1: every test
# here can run on this machine, so a skip hides a test that did not.
set -uo pipefail
cd "$(dirname "$0")/.."
preset=$1
prefix=$2
build=build/$preset
flaky_log=${ORVANTA_FLAKY_LOG:-$PWD/build/flaky.log}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$(dirname "$flaky_log")"
touch "$flaky_log"

rm -rf "$build/test-results"
# A failed test's own output goes to the log: the later looks at the test
# list (ctest -N) write LastTest.log anew, and with it what the test said
# (seen: a catalogue case that failed in 0.01 s and left nothing to say why).
ctest --preset "$preset" -j "$jobs" --output-on-failure 2>&1 | tee "$build/ctest.log"
status=${PIPESTATUS[0]}

# The order each whole program's cases ran in: replay one with
# --gtest_shuffle --gtest_random_seed=N.
for xml in "$build"/test-results/*.xml; do
  [ -e "$xml" ] || continue
  seed=$(grep -o 'random_seed="[0-9]*"' "$xml" | head -n 1 | tr -dc '0-9')
  [ -z "$seed" ] || echo "windows-tests ($preset): $(basename "$xml" .xml) ran its cases shuffled with seed $seed"
done

failures=0
fail() {
  echo "windows-tests ($preset): FAILED: $*" >&2
  failures=$((failures + 1))
}

# Skips: the per-case tests' own mark, and the whole programs' XML.
if [ "${ORVANTA_ALLOW_SKIPS:-0}" != 1 ]; then
  while read -r skipped; do
    fail "skipped, which this machine does not expect: $skipped"
  done < <(grep -E '\*\*\*Skipped' "$build/ctest.log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*/\1/' | sort -u)
  for xml in "$build"/test-results/*.xml; do
    [ -e "$xml" ] || continue
    while read -r case_name; do
      fail "skipped, which this machine does not expect: $case_name"
    done < <(awk -f scripts/failed-cases.awk -v want=skipped "$xml")
  done
fi

escape() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }
window_tests=$(ctest --preset "$preset" -N -L window | sed -nE 's/^ *Test +#[0-9]+: //p')
is_window_test() { grep -qxF "$1" <<<"$window_tests"; }

rerun_passed() { # NAME COMMAND...: runs it, says whether it passed; a pass is a flaky case
  local name=$1
  shift
  echo "== $preset: the failed window test $name alone, once more"
  if "$@"; then
    echo "FLAKY $name"
    echo "FLAKY $name ($preset)" >>"$flaky_log"
  else
    fail "$name failed again when run alone"
  fi
}

if [ "$status" -ne 0 ]; then
  failed_log=$build/Testing/Temporary/LastTestsFailed.log
  [ -s "$failed_log" ] || fail "ctest failed and named no failed test (exit $status)"
  while IFS=: read -r _ name; do
    [ -n "$name" ] || continue
    if ! is_window_test "$name"; then
      fail "$name (no second try: not a window test)"
      continue
    fi
    xml=$build/test-results/$name.xml
    if grep -q -- '--gtest_output=xml' <(ctest --preset "$preset" -N -V -R "^$(escape "$name")\$" 2>/dev/null); then
      # A whole program: its failed cases, each alone.
      cases=$( [ -s "$xml" ] && awk -f scripts/failed-cases.awk -v want=failure "$xml")
      if [ -z "$cases" ]; then
        fail "$name ended without naming a failed case (crash or timeout: no second try)"
        continue
      fi
      # The program the test runs, and the settings of ours it runs with (the
      # code page of an English Windows, say): the case runs alone in both.
      details=$(ctest --preset "$preset" -N -V -R "^$(escape "$name")\$" 2>/dev/null)
      exe=$(grep -o '"[^"]*\.exe"' <<<"$details" | head -n 1 | tr -d '"')
      mapfile -t settings < <(grep -oE '^[0-9]+:  ORVANTA_[A-Z_]+=.*' <<<"$details" | sed -E 's/^[0-9]+:  //')
      while read -r case_name; do
        rerun_passed "$case_name" env "${settings[@]}" cmake/wine-run.sh "$prefix" "$exe" --gtest_filter="$case_name"
      done <<<"$cases"
    else
      rerun_passed "$name" ctest --preset "$preset" -R "^$(escape "$name")\$"
    fi
  done <"$failed_log"
fi

count=$(grep -c "($preset)\$" "$flaky_log" || true)
echo "windows-tests ($preset): $count FLAKY rerun(s), $failures failure(s)"
[ "$failures" -eq 0 ]
