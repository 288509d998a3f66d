#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvanta under Wine inside
# Wine's virtual desktop. With no display it starts a virtual one, lets the
# program come up, saves a screenshot and says where.
# The program keeps its config.ini and mods.cfg beside the copy it runs, in
# build/win64/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

bash scripts/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$(nproc 2>/dev/null || echo 2)" --target Orvanta

export LC_ALL=ru_RU.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPREFIX=$ROOT/build/win64/run/wineprefix
program=$ROOT/build/win64/run
mkdir -p "$program"
cp build/win64/ui/Orvanta.exe "$program/"
wine=/usr/lib/wine/wine64

if [ -n "${DISPLAY:-}" ]; then
  exec "$wine" explorer /desktop=Orvanta,800x600 "$program/Orvanta.exe"
fi

Xvfb :99 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:99
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true' EXIT
sleep 1
"$wine" explorer /desktop=Orvanta,800x600 "$program/Orvanta.exe" >/dev/null 2>&1 &
sleep 8
shot=$ROOT/build/win64/run/screenshot.png
import -window root -crop 800x600+0+0 "$shot"
echo "No display here: Orvanta ran on a virtual screen. Screenshot: $shot"
