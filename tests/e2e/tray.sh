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
# Minimised, the program's own window is unmapped (waited for).
minimise() {
  click_at $((CLIENT_X + 350)) $((CLIENT_Y - 12))
  wait_until "minimising left the window on the screen" window_hidden
}

start_orvanta "$program/Orvanta.exe"
# A first click on the title bar, as a person would, brings the focus.
click_at $((CLIENT_X + 150)) $((CLIENT_Y - 12))
shot tray-1-window
window_shown || fail "no window at the start"
minimise
shot tray-2-minimised-icon
# The icon sits at the right end of the taskbar, at the desktop's bottom.
click_at 789 590
wait_until "a click on the icon did not bring the window back" window_shown
shot tray-3-restored
minimise
click_at 789 590 3
shot tray-4-menu
# The menu opens above the icon: "Восстановить", then "Закрыть".
click_at 740 589
wait_orvanta_end
has "$program/config.ini" "page=0" || fail "the settings were not saved at the end"
echo "e2e: tray: passed"
