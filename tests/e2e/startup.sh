#!/usr/bin/env bash
# End to end, the program's starts: "Стартовать вместе с Windows" and
# "Запускаться свернутым" ticked with real clicks and saved put the program
# in the registry's Run key, read back with Wine's own reg; the next start
# shows only the tray icon, no window, until a click on the icon; and two
# copies started at the same moment from one folder leave one window.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
trap stop_all EXIT
start_screen

program=$WORK/startup
rm -rf "$program"
mkdir -p "$program"
cp "$BUILD/ui/Orvanta.exe" "$program/"
ini=$program/config.ini
# Open on the settings page (index 2), nothing ticked.
printf '[Settings]\r\nHide=0\r\nAutorun=0\r\npage=2\r\n' >"$ini"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# The Run value is the program's title; none left from an earlier run.
wine_command reg delete "$run_key" /v Orvanta /f >/dev/null 2>&1 || true
run_value() { "$WINE" reg query "$run_key" /v Orvanta 2>/dev/null | tr -d '\r' | grep -i 'Orvanta.*REG_SZ' || true; }
wait_server_gone
[ -z "$(run_value)" ] || fail "a Run value before the test"
client_origin

start_orvanta "$program/Orvanta.exe"
# A first click on the title bar, as a person would, brings the focus.
click_at $((CLIENT_X + 150)) $((CLIENT_Y - 12))
# The two boxes' squares (page 8,56 and 8,80, each 17 high), then "Сохранить".
click_page 14 64 # "Запускаться свернутым"
click_page 14 88 # "Стартовать вместе с Windows"
shot startup-1-both-ticked
click_page 253 164 # "Сохранить"
wait_line "$ini" "Autorun=1"
has "$ini" "Hide=1" || fail "the save did not store the start-minimised box"
# The Run value holds the program's own path, in quotes. The save writes it
# after the settings file.
expected="\"$(winpath "$program/Orvanta.exe")\""
run_value_expected() {
  value=$(run_value)
  case "${value,,}" in *"${expected,,}") ;; *) return 1 ;; esac
}
wait_until "the Run value is not the program's path" run_value_expected
echo "e2e: Run value: $value"
shot startup-2-saved
key alt+F4
wait_orvanta_end
# Wine itself starts what the Run key names when its server starts again:
# that would be a second copy of its own, not the start under test.
wine_command reg delete "$run_key" /v Orvanta /f >/dev/null 2>&1
wait_server_gone
[ -z "$(run_value)" ] || fail "the Run value could not be removed"

# The start minimised: the icon shows in the tray at the taskbar's right
# end (782..797, 582..597), the taskbar drawn left of it (700,590); the main
# window is never mapped meanwhile.
wait_server_gone
start_in_desktop "$program/Orvanta.exe"
ORVANTA_EXE=$program/Orvanta.exe
tray_icon_drawn() {
  window_hidden || fail "the start minimised mapped the main window"
  # The icon's square at the tray's right end holds a picture: more than
  # the taskbar's flat colour and its edge.
  orvanta_running && [ "$(pixel 700 590)" != "#000000" ] &&
    [ "$(import -window root -crop 16x16+782+582 -depth 8 -format %k info:)" -gt 4 ]
}
WAIT_LIMIT=120 wait_until "no tray icon after the start minimised" tray_icon_drawn
wait_until "the tray icon's picture did not settle" picture_settled
window_hidden || fail "the start minimised mapped the main window"
shot startup-3-tray-only
# The icon is the program's: a click on it brings the window.
click_at 789 590
wait_until "a click on the tray icon did not bring the window" window_shown
shot startup-4-from-tray
key alt+F4
wait_orvanta_end

# Two copies at the same moment from one folder, the second not minimised:
# one window, one process, once both have started.
printf '[Settings]\r\nHide=0\r\nAutorun=0\r\npage=0\r\n' >"$ini"
start_in_desktop "$program/Orvanta.exe"
first=$!
start_in_desktop "$program/Orvanta.exe"
second=$!
copies() { pgrep -f "(^|/wine )$ORVANTA_EXE\$" | wc -l; }
windows() { xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null | wc -l; }
WAIT_LIMIT=120 wait_until "no window after two starts" window_shown
# The starter that made the desktop stays with it; the other one ends with
# the copy it started, which has then handed over to the running one. One
# copy is left.
wait_until "neither starter ended" eval "! kill -0 $first 2>/dev/null || ! kill -0 $second 2>/dev/null"
wait_until "two copies stayed" eval '[ "$(copies)" -eq 1 ]'
wait_until "the picture did not settle" picture_settled
shot startup-5-two-starts
[ "$(windows)" -eq 1 ] || fail "$(windows) windows after two starts"
orvanta_running || fail "no copy left"
key alt+F4
wait_orvanta_end
echo "e2e: startup: passed"
