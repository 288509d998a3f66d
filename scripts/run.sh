#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvanta under Wine inside
# Wine's virtual desktop. With no display it starts a virtual one, waits for
# the program's window (setting Wine up on the first run included), saves a
# screenshot once the window is drawn and says where; it fails with a clear
# message when the window never comes.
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

# No display: a virtual screen of our own, and a screenshot once the window
# is up and drawn.
source scripts/virtual-screen.sh
start_virtual_screen
trap 'wineserver -k >/dev/null 2>&1 || true; stop_virtual_screen' EXIT
log=$program/wine.log
: >"$log"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Setting up Wine for the first time (this takes a minute)..."
  # Set up aside and put in place whole, so that a setting up cut short
  # leaves nothing that looks set up. What it left running ends, and its
  # server with it, which writes the registry out as it ends.
  making=$WINEPREFIX.making
  rm -rf "$making"
  WINEPREFIX=$making "$wine" wineboot -i >>"$log" 2>&1 || true
  WINEPREFIX=$making wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$making wineserver -w >/dev/null 2>&1 || true
  if [ ! -f "$making/system.reg" ]; then
    echo "Wine could not be set up. Its output is in $log." >&2
    exit 1
  fi
  rm -rf "$WINEPREFIX"
  mv "$making" "$WINEPREFIX"
fi
# A server that stays until the end: one that Wine starts itself shuts down
# 3 s after its last program, and a program whose start falls in that
# moment dies with it. Then Wine's background services, up before the
# program comes.
wineserver -p >/dev/null 2>&1 || true
"$wine" wineboot </dev/null >>"$log" 2>&1 || true
"$wine" explorer /desktop=Orvanta,800x600 "$program/Orvanta.exe" >>"$log" 2>&1 &

# The colour of one pixel of the screen.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1; }
# The window sits in the middle of the 800 x 600 desktop: it is there when
# the middle is no longer the desktop's own colour (at its top left corner).
window_up() {
  local middle corner
  middle=$(pixel 400 300)
  corner=$(pixel 5 5)
  [ -n "$middle" ] && [ -n "$corner" ] && [ "$middle" != "$corner" ]
}
frame() { import -window root -crop 800x600+0+0 -depth 8 rgb:- 2>/dev/null | md5sum; }

limit=${ORVANTA_WINDOW_WAIT:-300}
start=$SECONDS
until window_up; do
  if [ $((SECONDS - start)) -ge "$limit" ]; then
    echo "Orvanta's window did not appear within $limit s. Wine's output is in $log." >&2
    exit 1
  fi
  sleep 1
done
# Drawn: two looks in a row, a second apart, are alike (up to 30 s more).
previous=$(frame)
for _ in $(seq 1 30); do
  sleep 1
  current=$(frame)
  [ "$current" = "$previous" ] && break
  previous=$current
done
shot=$ROOT/build/win64/run/screenshot.png
import -window root -crop 800x600+0+0 "$shot"
echo "No display here: Orvanta ran on a virtual screen. Its window came up after $((SECONDS - start)) s."
echo "Screenshot: $shot"
