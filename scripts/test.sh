#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
# the host build (with AddressSanitizer and UBSan), the 64-bit Windows build
# under Wine on a virtual screen, then the 32-bit release build under 32-bit
# Wine (scripts/test32.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# Each stage's heading says how long this script has run, for the log.
stage() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
for preset in native win64 win32; do
  stage "build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

stage "test native"
ctest --preset native -j "$jobs"

stage "test win64 (Wine)"
prefix=$PWD/build/win64/wineprefix
source scripts/virtual-screen.sh
begin_wine_tests "$prefix"
# No second try but for a failed window case alone, printed as FLAKY.
export ORVANTA_FLAKY_LOG=$PWD/build/flaky.log
: >"$ORVANTA_FLAKY_LOG"
bash scripts/windows-tests.sh win64 "$prefix"

stage "saves killed midway (about 50 kills of each file kind)"
bash scripts/crash.sh 50

stage "fuzzing (a minute for each target)"
bash scripts/fuzz.sh 60

stage "end to end (the real Orvanta.exe under Wine, driven with xdotool)"
bash scripts/e2e.sh

stage "the README's run command, as on a machine with no display"
env -u DISPLAY bash scripts/run.sh
# The screenshot must show the window: run.sh has found it on the screen, and
# the picture is more than one flat colour.
colours=$(convert build/win64/run/screenshot.png -format %k info:)
if [ "$colours" -lt 16 ]; then
  echo "The run's screenshot shows no window (only $colours colours)." >&2
  exit 1
fi
echo "The run's screenshot shows the window ($colours colours)."

WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
bash scripts/test32.sh

stage "done: every test passed"
flaky=$(grep -c . "$ORVANTA_FLAKY_LOG" || true)
echo "FLAKY reruns in this run: $flaky"
[ "$flaky" -eq 0 ] || sed 's/^/  /' "$ORVANTA_FLAKY_LOG"
