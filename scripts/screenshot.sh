#!/usr/bin/env bash
# Makes the README's picture, docs/orvanta.png, from a screenshot of the
# end-to-end scripts: the launch page with a modification picked, cut to the
# window. Usage: bash scripts/screenshot.sh [SCREEN.png]
# Without an argument it takes tests/e2e/english.sh's picture of the launch
# page (build/win64/e2e/screens/english-6-mod-picked.png; ORVANTA_BUILD and
# ORVANTA_SHOTS choose another, as for the end-to-end scripts) and runs that
# script first when the picture is not there (it needs the win64 build:
# bash scripts/test.sh, or cmake --preset win64 && cmake --build --preset win64).
set -euo pipefail
# A screen named relative to where the script was started from.
[ $# -eq 0 ] || [[ $1 == /* ]] || set -- "$PWD/$1"
cd "$(dirname "$0")/.."

# The end-to-end scripts' folder of screens (tests/e2e/common.sh).
screens=${ORVANTA_SHOTS:-${ORVANTA_BUILD:-$PWD/build/win64}/e2e/screens}
screen=${1:-$screens/english-6-mod-picked.png}
out=docs/orvanta.png
if [ ! -f "$screen" ]; then
  [ $# -eq 0 ] || { echo "screenshot: no file $screen" >&2; exit 1; }
  echo "screenshot: $screen is missing; running tests/e2e/english.sh"
  bash tests/e2e/english.sh
fi

# The window is what is not the desktop's colour: the desktop is one flat
# colour (a corner's), and nothing but the program's window is on it.
read -r desktop width height <<<"$(convert "$screen" -format '%[pixel:p{0,0}] %w %h' info:)"
box=$(convert "$screen" -bordercolor "$desktop" -border 1 -fuzz 0 -trim -format '%wx%h%O' info:)
# -border adds a pixel each side so that a window touching the edge is
# still told from the desktop; the offset counts it.
if [[ ! $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
  echo "screenshot: cannot read the window's place ('$box') in $screen" >&2
  exit 1
fi
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
x=$((BASH_REMATCH[3] - 1)) y=$((BASH_REMATCH[4] - 1))
# A box as large as the screen, or a tiny one, is no window on a desktop:
# a screen taken before the window came, or of something else.
if [ "$w" -ge "$width" ] || [ "$h" -ge "$height" ] || [ "$w" -lt 200 ] || [ "$h" -lt 100 ]; then
  echo "screenshot: no window alone on the desktop in $screen (found ${w}x$h+$x+$y)" >&2
  exit 1
fi

mkdir -p docs
# -strip and no date chunks: the same screen gives the same bytes.
convert "$screen" -crop "${w}x$h+$x+$y" +repage -strip \
  -define png:exclude-chunks=date,time "$out"
echo "screenshot: $out, the window (${w}x$h at $x,$y) of $screen"
