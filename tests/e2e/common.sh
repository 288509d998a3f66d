# Shared by the end-to-end scripts: a screen, a Wine prefix of their own, and
# the real Orvanta.exe in a fresh program folder, driven with xdotool.
# Source it; it expects ROOT (the repository) to be set.

set -euo pipefail
export LC_ALL=ru_RU.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# scripts/test32.sh runs them on the 32-bit build under 32-bit Wine.
WINE=${ORVANTA_WINE:-/usr/lib/wine/wine64}
BUILD=${ORVANTA_BUILD:-$ROOT/build/win64}
WORK=$BUILD/e2e
SHOTS=${ORVANTA_SHOTS:-$WORK/screens}
export WINEPREFIX=$WORK/wineprefix
mkdir -p "$WORK" "$SHOTS"

fail() { echo "e2e: FAILED: $*" >&2; exit 1; }

# A virtual screen of our own, always: on a shared one another program's
# window could take the keys we type.
source "$ROOT/scripts/virtual-screen.sh"
start_screen() {
  start_virtual_screen "$@"
  [ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot -i >/dev/null 2>&1
}

stop_all() {
  wineserver -k >/dev/null 2>&1 || true
  stop_virtual_screen
}

# The program in Wine's virtual desktop at the screen's top left: 800 x 600
# unless DESKTOP_W and DESKTOP_H say otherwise.
DESKTOP_W=${DESKTOP_W:-800}
DESKTOP_H=${DESKTOP_H:-600}
start_orvanta() {
  ORVANTA_EXE=$1
  "$WINE" explorer /desktop=Orvanta,${DESKTOP_W}x$DESKTOP_H "$1" >/dev/null 2>&1 &
  sleep "${2:-4}"
  # A slower Wine (the emulated 32-bit one) takes longer: wait for the window.
  local waited=0
  until [ "$(pixel 5 5)" != "#000000" ] && window_shown; do
    [ $waited -lt 240 ] || fail "no window of Orvanta after 2 minutes"
    sleep 0.5
    waited=$((waited + 1))
  done
  [ $waited -eq 0 ] || sleep 1
}

# Waits for the program itself to end (Wine runs it as a process named by
# its path; the desktop's own process may stay on a while).
wait_orvanta_end() {
  for _ in $(seq 1 150); do
    # 64-bit Wine names the process by the path alone; under qemu the
    # 32-bit one shows as "qemu-i386 .../wine PATH".
    pgrep -f "(^|/wine )$ORVANTA_EXE\$" >/dev/null || return 0
    sleep 0.1
  done
  fail "Orvanta did not end"
}

shot() {
  sleep 0.5
  import -window root -crop "${DESKTOP_W}x$DESKTOP_H+0+0" "$SHOTS/$1.png"
  echo "e2e: screenshot $SHOTS/$1.png"
}

# The main window is 395 x 211 inside its frame, centred in the desktop;
# positions below are of its client area.
client_origin() {
  CLIENT_X=$(( (800 - 395) / 2 ))
  CLIENT_Y=$(( (600 - 211) / 2 + 10 ))
}

click_client() { xdotool mousemove $((CLIENT_X + $1)) $((CLIENT_Y + $2)) click 1; sleep 0.4; }
# The colour of one screen pixel, as #RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }
# Whether the main window is on the screen: its middle is not the desktop's colour.
window_shown() { [ "$(pixel $((CLIENT_X + 200)) $((CLIENT_Y + 120)))" != "$(pixel 5 5)" ]; }

# Positions on a page: the pages sit 4 pixels in and below the tab row.
click_page() { click_client $(($1 + 4)) $(($2 + 27)); }
# The tabs, by index.
click_tab() { local x=(28 109 194 278); click_client "${x[$1]}" 10; }
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.3; }

# A fresh program folder with Orvanta.exe in it, and a game folder with the
# stand-in hl.exe and one modification, "Example Mod" in examplemod/:
#   new_program_and_game NAME   sets program and game
new_program_and_game() {
  program=$WORK/program-$1
  game=$WORK/game-$1
  rm -rf "$program" "$game"
  mkdir -p "$program" "$game/examplemod"
  cp "$BUILD/ui/Orvanta.exe" "$program/"
  cp "$BUILD/tests/fakegame/fake_game.exe" "$game/hl.exe"
  printf 'game "Example Mod"\r\nversion "1.0"\r\n' >"$game/examplemod/liblist.gam"
}

# The Windows path of a Linux file, through Wine's drive Z:.
winpath() { echo "Z:${1//\//\\}"; }

# The terminal's text is clGreen (#008000), which nothing else on the screen
# uses: the number of such pixels tells whether the terminal is up.
green_pixels() { import -window root -crop "${DESKTOP_W}x$DESKTOP_H+0+0" -depth 8 txt:- | grep -c '#008000' || true; }
terminal_shown() { [ "$(green_pixels)" -gt 500 ]; }
# Ctrl held down through the eight letters, as a person types them.
type_sequence() {
  xdotool keydown ctrl
  sleep 0.2
  xdotool key --delay 120 m o r g v e l t
  xdotool keyup ctrl
  sleep 1
}
