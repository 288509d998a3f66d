#!/usr/bin/env bash
# End to end: minimising puts the real program in the tray of Wine's
# taskbar; a left click on the icon brings the window back; a right click
# opens the icon's menu, and "Закрыть" ends the program with its settings
# saved.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
trap stop_all EXIT
start_screen

program=$WORK/tray
rm -rf "$program"
mkdir -p "$program"
cp "$BUILD/ui/Orvanta.exe" "$program/"
client_origin

# The title bar's minimise button, left of the close button.
minimise() { xdotool mousemove $((CLIENT_X + 350)) $((CLIENT_Y - 12)) click 1; sleep 1; }

start_orvanta "$program/Orvanta.exe"
# A first click on the title bar, as a person would, brings the focus.
xdotool mousemove $((CLIENT_X + 150)) $((CLIENT_Y - 12)) click 1
shot tray-1-window
window_shown || fail "no window at the start"
minimise
shot tray-2-minimised-icon
window_shown && fail "minimising left the window on the screen"
# The icon sits at the right end of the taskbar, at the desktop's bottom.
xdotool mousemove 789 590 click 1
shot tray-3-restored
window_shown || fail "a click on the icon did not bring the window back"
minimise
window_shown && fail "the second minimising left the window on the screen"
xdotool mousemove 789 590 click 3
shot tray-4-menu
# The menu opens above the icon: "Восстановить", then "Закрыть".
xdotool mousemove 740 589 click 1
wait_orvanta_end
grep -q "page=0" "$program/config.ini" || fail "the settings were not saved at the end"
echo "e2e: tray: passed"
