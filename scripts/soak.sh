#!/usr/bin/env bash
# Runs the window and control tests of the 64-bit and the 32-bit build, and
# the end-to-end scripts on both programs, N times, with no second try, on a
# loaded machine (a busy loop at the lowest priority beside them); then
# prints, for each case or script that ever failed, its failures out of N.
#   bash scripts/soak.sh N [win64] [win32]
# Run scripts/test.sh (or at least the builds and scripts/install-deps.sh)
# first. The logs of each round (with every case's output, in
# <build>-<round>.LastTest.log) stay in build/soak/<builds>/, so a soak of
# each build can run beside the other's (each then loads the other too).
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
rounds=${1:?usage: soak.sh N [win64] [win32]}
shift
builds=${*:-win64 win32}
out=$ROOT/build/soak/${builds// /-}
rm -rf "$out"
mkdir -p "$out"
failures=$out/failures

nice -n 19 bash -c 'while :; do :; done' &
load=$!
trap 'kill $load 2>/dev/null' EXIT

soak_build() { # PRESET ROUND: the window tests, then each end-to-end script
  local preset=$1 round=$2 log=$out/$1-$2
  (
    if [ "$preset" = win32 ]; then export ORVANTA_WINE=$ROOT/scripts/wine32.sh; fi
    source scripts/virtual-screen.sh
    begin_wine_tests "$ROOT/build/$preset/wineprefix"
    rm -rf "build/$preset/test-results" "build/$preset/Testing/Temporary/LastTestsFailed.log"
    ctest --preset "$preset" -L window >"$log.ctest" 2>&1
    # Every case's output, for a failure to be looked into after the round.
    cp "build/$preset/Testing/Temporary/LastTest.log" "$log.LastTest.log" 2>/dev/null
    if [ -d "build/$preset/test-results" ]; then # whole programs: their failed cases
      for xml in "build/$preset/test-results"/*.xml; do
        awk -f scripts/failed-cases.awk -v want=failure "$xml"
      done
    fi
    # Cases, or whole programs that ended without naming a failed case.
    sed -n 's/^[0-9]*://p' "build/$preset/Testing/Temporary/LastTestsFailed.log" 2>/dev/null |
      while read -r name; do
        xml=build/$preset/test-results/$name.xml
        [ -s "$xml" ] && [ -n "$(awk -f scripts/failed-cases.awk -v want=failure "$xml")" ] || echo "$name"
      done
  ) | sed "s/^/$preset /" >>"$failures"
  # In scripts/e2e.sh's order: launch.sh first sets up the scripts' prefix.
  local name
  for name in launch tray terminal add $(ls tests/e2e | sed -n 's/\.sh$//p' |
                                          grep -vxE 'common|launch|tray|terminal|add'); do
    local script=tests/e2e/$name.sh
    (
      if [ "$preset" = win32 ]; then export ORVANTA_WINE=$ROOT/scripts/wine32.sh; fi
      export ORVANTA_BUILD=$ROOT/build/$preset
      bash "$script"
    ) >"$log.e2e-$name" 2>&1 || echo "$preset e2e/$name" >>"$failures"
  done
}

touch "$failures"
for round in $(seq 1 "$rounds"); do
  for preset in $builds; do
    echo "== soak round $round of $rounds: $preset (at $((SECONDS / 60)) min)"
    soak_build "$preset" "$round"
  done
done

echo "== soak: $rounds round(s) of $builds, on a loaded machine"
if [ -s "$failures" ]; then
  sort "$failures" | uniq -c | while read -r count name; do echo "$name: $count/$rounds failed"; done
  exit 1
fi
echo "no failure in $rounds round(s)"
