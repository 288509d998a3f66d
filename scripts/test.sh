#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
# the host build (with AddressSanitizer and UBSan), the 64-bit Windows build
# under Wine on a virtual screen, then the 32-bit release build under 32-bit
# Wine (scripts/test32.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
for preset in native win64 win32; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

echo "== test native"
ctest --preset native -j "$jobs"

echo "== test win64 (Wine)"
export LC_ALL=ru_RU.UTF-8
prefix=$PWD/build/win64/wineprefix
cleanup() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" >/dev/null 2>&1 || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  # A virtual screen for the window tests; the first free display number.
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  sleep 1
fi
ctest --preset win64 -j "$jobs"

echo "== saves killed midway (about 50 kills of each file kind)"
bash scripts/crash.sh 50

echo "== fuzzing (a minute for each target)"
bash scripts/fuzz.sh 60

echo "== end to end (the real Orvanta.exe under Wine, driven with xdotool)"
# launch.sh first: it also sets up the scripts' fresh Wine prefix, on whose
# very first use the folder dialog's add script misses its message box.
for name in launch tray terminal add; do
  bash "tests/e2e/$name.sh"
done
for script in tests/e2e/*.sh; do
  case "$(basename "$script" .sh)" in common | launch | tray | terminal | add) continue ;; esac
  bash "$script"
done

WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
bash scripts/test32.sh
