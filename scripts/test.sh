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
# The screenshot must show the program's own window, not just something: a
# frame of its size (401 x 236, centred: 199..599 across, 182..417 down)
# with the desktop's colour just outside each edge, one caption colour along
# its title bar and one face colour inside it. A box of another size (a
# crash report) or an empty desktop does not fit.
at() { convert build/win64/run/screenshot.png -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }
desktop=$(at 5 5) caption=$(at 300 190) face=$(at 400 405)
fits=yes
for p in "197 300" "602 300" "400 420" "400 179"; do [ "$(at $p)" = "$desktop" ] || fits=; done
for p in "270 190" "530 190"; do [ "$(at $p)" = "$caption" ] || fits=; done
for p in "203 300" "595 300" "400 230" "400 412"; do [ "$(at $p)" = "$face" ] || fits=; done
if [ -z "$fits" ] || [ "$caption" = "$desktop" ] || [ "$face" = "$desktop" ] || [ "$face" = "$caption" ]; then
  echo "The run's screenshot does not show Orvanta's window where it belongs (desktop $desktop, caption $caption, face $face)." >&2
  exit 1
fi
echo "The run's screenshot shows Orvanta's window (caption $caption, face $face)."

WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
bash scripts/test32.sh

stage "done: every test passed"
flaky=$(grep -c . "$ORVANTA_FLAKY_LOG" || true)
echo "FLAKY reruns in this run: $flaky"
[ "$flaky" -eq 0 ] || sed 's/^/  /' "$ORVANTA_FLAKY_LOG"
