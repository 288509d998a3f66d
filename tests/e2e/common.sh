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

# Failures are told on the script's own error output, even from inside a
# command whose output goes nowhere; a command of the script's own that
# fails and so ends it says which it was.
exec {E2E_STDERR}>&2
trap 'echo "e2e: FAILED: \"$BASH_COMMAND\" ended with $? (line $LINENO)" >&$E2E_STDERR' ERR

# The ids of this prefix's processes whose command line matches a pattern.
prefix_pids() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}

# Under qemu's emulation (the 32-bit Wine), a process that Wine forks to
# start a program could hang before it started it: it kept the title of the
# process it came from, with only qemu's two threads, the first waiting on a
# lock for ever (seen: a second "services.exe" so, a start in a few hundred,
# and Wine's services then never up: "Failed to start RpcSs service", no
# window). The cause, qemu's path lookups under QEMU_LD_PREFIX, is gone
# (scripts/install-wine32.sh); should such a process come again, a failure
# that lists the prefix's names it.
stuck_forks() {
  ps -o pid=,nlwp=,wchan:24=,args= -p "$1" | awk '
    { pid = $1; threads = $2; wait = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); title = $0
      seen[title]++; if (threads <= 2 && wait ~ /futex/ && title ~ /qemu-i386/) stuck[pid] = title }
    END { for (pid in stuck) if (seen[stuck[pid]] > 1)
            print "e2e: process " pid " has the title of another but has not started its program: " \
                  "a fork under qemu that hangs before it runs what it was made for (README, 32-bit Wine)" }'
}

# A failure also leaves a picture of the screen as it was, and the prefix's
# processes with what each was waiting in, for the log.
fail() {
  exec 2>&$E2E_STDERR
  echo "e2e: FAILED: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "${SHOTS:-}" ]; then
    import -window root "$SHOTS/failed-$(basename "$0" .sh).png" 2>/dev/null &&
      echo "e2e: the screen at the failure: $SHOTS/failed-$(basename "$0" .sh).png" >&2
    # Where the keys and the pointer went: the X window with the keyboard
    # focus, and the pointer's place and window.
    local focus pointer
    focus=$(xdotool getwindowfocus -f 2>/dev/null) || focus=
    pointer=$(xdotool getmouselocation 2>/dev/null) || pointer=
    echo "e2e: the keyboard's X window: ${focus:-none} \"$(xdotool getwindowname "${focus:-0}" 2>/dev/null)\"" \
      "(1: the window under the pointer); the pointer: $pointer \"$(xdotool getwindowname "${pointer##*:}" 2>/dev/null)\"" >&2
  fi
  if [ -n "${START_PID:-}" ] && ! kill -0 "$START_PID" 2>/dev/null; then
    local status=0
    wait "$START_PID" || status=$?
    echo "e2e: the last start command had ended, with exit status $status" >&2
  fi
  [ ! -s "$START_LOG" ] || tail -n 20 "$START_LOG" | sed 's/^/e2e: start: /' >&2
  [ ! -s "${SCREEN_LOG:-}" ] || echo "e2e: the screen's log, with each program that connected: $SCREEN_LOG" >&2
  local pids
  pids=$(prefix_pids 'wine|\.exe' | paste -sd, -)
  if [ -n "$pids" ]; then
    echo "e2e: the prefix's processes (id, parent, threads):" >&2
    ps -o pid=,ppid=,nlwp=,stat=,wchan:24=,etime=,args= -p "$pids" | sed 's/^/e2e:   /' >&2 || true
    stuck_forks "$pids" >&2
  else
    echo "e2e: no process of the prefix was running" >&2
  fi
  exit 1
}

# Polls a condition (a command) every tenth of a second until it holds, for
# up to WAIT_LIMIT seconds (60: the emulated 32-bit Wine is slow); fails with
# the message when it never does.  wait_until MESSAGE COMMAND [ARG...]
WAIT_LIMIT=${WAIT_LIMIT:-60}
wait_until() {
  local what=$1 end=$((SECONDS + WAIT_LIMIT))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$what (waited $WAIT_LIMIT s)"
    sleep 0.1
  done
}

# A virtual screen of our own, always: on a shared one another program's
# window could take the keys we type.
source "$ROOT/scripts/virtual-screen.sh"
SCREEN_LOG=$WORK/screen-$(basename "$0" .sh).log
start_screen() {
  VIRTUAL_SCREEN_LOG=$SCREEN_LOG start_virtual_screen "$@"
  [ -f "$WINEPREFIX/system.reg" ] || make_prefix
}

stop_all() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  stop_virtual_screen
}

# The prefix's Wine server, which the first Wine program starts, shuts down
# 3 s after the last program ended: it closes its socket, and 4 s later it
# exits, ending whatever still runs. A program whose start was under way at
# that moment (connected, but not yet begun) went with it: no desktop, no
# window, nothing left of the prefix. The emulated 32-bit Wine is slow
# enough over a start to meet that now and then, right after a short Wine
# command such as reg. So each start, and each short command, waits until
# the server an earlier one left has gone, and begins with a server of its
# own.
wait_server_gone() {
  timeout 60 wineserver -w >/dev/null 2>&1 || fail "Wine's server of the prefix did not end within a minute"
}
wine_command() {
  wait_server_gone
  "$WINE" "$@"
}
# Makes the prefix (at the display scale DPI when one is given, with a caret
# that does not blink), then ends what the making left running (Wine's
# services, its menu builder), which on a busy machine can keep the server up
# for minutes; the server writes the registry out as it ends. It is made
# aside and put in place whole: a making cut short (a run killed midway)
# leaves no prefix that looks made but lacks its scale.  make_prefix [DPI]
make_prefix() {
  local prefix=$WINEPREFIX
  export WINEPREFIX=$prefix.making
  wineserver -k >/dev/null 2>&1 || true # of an earlier making cut short
  wait_server_gone
  rm -rf "$WINEPREFIX"
  wine_command wineboot -i >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  # The caret does not blink: a page with the focus in a text box would
  # otherwise never look settled to picture_settled once two looks at the
  # screen take half a blink apart (seen: a loaded run at 150 %, whose look
  # at the larger desktop took over 0.25 s).
  wine_command reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /t REG_SZ /d -1 /f >/dev/null 2>&1
  if [ -n "${1:-}" ]; then
    wine_command reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine_command reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
      /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine_command wineboot -r >/dev/null 2>&1 # the new scale takes effect at the next start
    wineserver -k >/dev/null 2>&1 || true
  fi
  wait_server_gone
  [ -f "$WINEPREFIX/system.reg" ] || fail "Wine made no prefix in $WINEPREFIX"
  rm -rf "$prefix"
  mv "$WINEPREFIX" "$prefix"
  export WINEPREFIX=$prefix
}

# The program in Wine's virtual desktop at the screen's top left: 800 x 600
# unless DESKTOP_W and DESKTOP_H say otherwise.
DESKTOP_W=${DESKTOP_W:-800}
DESKTOP_H=${DESKTOP_H:-600}
# The start command runs in the background; its output, with Wine's own
# error messages, goes to a log of the script's own, and a failure tells it,
# with the command's exit status when it has ended.
START_LOG=$WORK/start-$(basename "$0" .sh).log
: >"$START_LOG"
start_in_desktop() {
  WINEDEBUG=err+all "$WINE" explorer /desktop=Orvanta,${DESKTOP_W}x$DESKTOP_H "$1" >>"$START_LOG" 2>&1 &
  START_PID=$!
}
start_orvanta() {
  ORVANTA_EXE=$1
  ORVANTA_PID=
  wait_server_gone
  start_in_desktop "$1"
  # A slower Wine (the emulated 32-bit one) takes longer: up to 2 minutes.
  WAIT_LIMIT=120 wait_until "no window of Orvanta after 2 minutes" window_shown
  orvanta_running || fail "no process of $1 is running"
  wait_until "the window's picture did not settle" picture_settled
}

# The program's own process: Wine runs it as a process named by its path
# (64-bit Wine by the path alone; under qemu the 32-bit one shows as
# "qemu-i386 .../wine PATH"). Keeps its id for wait_orvanta_end.
orvanta_running() {
  ORVANTA_PID=$(pgrep -f "(^|/wine )$ORVANTA_EXE\$" | head -1)
  [ -n "$ORVANTA_PID" ]
}

# Waits (up to 20 s) for a line in a file.
has() { tr -d "\r" <"$1" | grep -Fqx -- "$2"; }
has_line() { [ -f "$1" ] && has "$1" "$2"; }
wait_line() { WAIT_LIMIT=20 wait_until "no line '$2' in $1" has_line "$1" "$2"; }

# Whether Wine's virtual desktop of this prefix still has its process.
desktop_running() { [ -n "$(prefix_pids 'explorer\.exe /desktop')" ]; }

# Waits for the program to end, and then for the desktop it ran in, which
# goes a moment later: a program started while that desktop is still going
# away would land in it and never be seen. The process must have been found
# running before: a pattern that never matched would otherwise pass at once.
wait_orvanta_end() {
  [ -n "${ORVANTA_PID:-}" ] || fail "no running Orvanta was found to wait for"
  local pid=$ORVANTA_PID
  wait_until "Orvanta did not end" eval "! kill -0 $pid 2>/dev/null"
  ORVANTA_PID=
  wait_until "Wine's desktop stayed after Orvanta ended" eval '! desktop_running'
  wait_server_gone
}

shot() {
  import -window root -crop "${DESKTOP_W}x$DESKTOP_H+0+0" "$SHOTS/$1.png"
  echo "e2e: screenshot $SHOTS/$1.png"
}

# The main window is 395 x 211 inside its frame, centred in the desktop;
# positions below are of its client area.
client_origin() {
  CLIENT_X=$(( (800 - 395) / 2 ))
  CLIENT_Y=$(( (600 - 211) / 2 + 10 ))
}

# A click of a person's at a point of the screen: click_at X Y [BUTTON].
# Two clicks on one spot within the double-click time (Wine's 500 ms) are one
# double click to Windows, which on a title bar's button does nothing. Wine
# keeps the last click of each program, so a click on another program's
# window between the two (the tray's icon, say) does not part them: a fast
# machine clicked the minimise button, the icon and the minimise button
# again within 400 ms. So a click on the spot (4 pixels either way) of any
# click of the last 600 ms waits until that one is 600 ms old, as a
# person's second click would come.
RECENT_CLICKS=() # "X Y MILLISECONDS" of each click
click_at() {
  local x=$1 y=$2 button=${3:-1} click now wait=0 kept=()
  now=$(date +%s%3N)
  for click in "${RECENT_CLICKS[@]}"; do
    set -- $click
    (( now - $3 < 600 )) || continue
    kept+=("$click")
    (( (x - $1) ** 2 > 16 || (y - $2) ** 2 > 16 || 600 - (now - $3) <= wait )) || wait=$((600 - (now - $3)))
  done
  (( wait == 0 )) || sleep "0.$(printf '%03d' "$wait")"
  xdotool mousemove "$x" "$y" click "$button"
  RECENT_CLICKS=("${kept[@]}" "$x $y $(date +%s%3N)")
}
# A click in the client area, then a wait until the window's picture has
# settled: the click has been handled and drawn.
click_client() {
  click_at $((CLIENT_X + $1)) $((CLIENT_Y + $2))
  wait_until "the window's picture did not settle after a click at $1,$2" picture_settled
}
# The colour of one screen pixel, as #RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }
# The X window Wine shows for the program's main window: a mapped one named
# "Orvanta" (the program's hidden application window has the same name but is
# never mapped). Its id, or nothing.
main_window() { xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null | head -1; }
# Where a window is on the screen: "X Y WIDTH HEIGHT" of its frame.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
# Whether the main window is on the screen: the program's own window is
# mapped, the client area's middle lies inside it, and the picture there is
# not the desktop's colour (a crash report or another program's window has
# another name, and the desktop's empty picture the desktop's colour).
window_shown() {
  local id x y w h mx=$((CLIENT_X + 200)) my=$((CLIENT_Y + 120))
  id=$(main_window)
  [ -n "$id" ] || return 1
  read -r x y w h < <(window_geometry "$id")
  [ "$mx" -gt "$x" ] && [ "$mx" -lt $((x + w)) ] && [ "$my" -gt "$y" ] && [ "$my" -lt $((y + h)) ] || return 1
  [ "$(pixel 5 5)" != "#000000" ] && [ "$(pixel $mx $my)" != "$(pixel 5 5)" ]
}
# The program's mapped windows, one id a line: the main window, and any box
# or dialog it has up.
program_windows() { xdotool search --onlyvisible --classname '^orvanta\.exe$' 2>/dev/null || true; }
second_window_shown() { [ "$(program_windows | wc -l)" -gt 1 ]; }
# Whether the program's own window is not mapped (hidden, or in the tray).
window_hidden() { [ -z "$(main_window)" ]; }
# The whole desktop's picture, as a checksum.
frame() { import -window root -crop "${DESKTOP_W}x$DESKTOP_H+0+0" -depth 8 rgb:- 2>/dev/null | md5sum; }
# Whether two looks at the desktop a quarter of a second apart are alike.
picture_settled() {
  local before
  before=$(frame)
  sleep 0.25
  [ "$(frame)" = "$before" ]
}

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
# The terminal is a window of its own: Wine maps an X window for it while it
# is open.
terminal_window() { xdotool search --onlyvisible --name 'System Terminal$' 2>/dev/null | head -1; }
terminal_shown() { [ -n "$(terminal_window)" ] && [ "$(green_pixels)" -gt 500 ]; }
terminal_hidden() { [ -z "$(terminal_window)" ] && [ "$(green_pixels)" -lt 500 ]; }
# Ctrl held down through the eight letters, as a person types them.
type_sequence() {
  xdotool keydown ctrl
  sleep 0.2
  xdotool key --delay 120 m o r g v e l t
  xdotool keyup ctrl
}
