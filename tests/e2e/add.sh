#!/usr/bin/env bash
# End to end, as a person would: on the add page, a folder without a
# descriptor is picked in the shell's folder dialog and refused; the
# modification folder is picked, shown with its name, version and icon, and
# added; the scan adds the other modification beside the game. The list file
# is checked after each step, and each step photographed.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"

program=$WORK/add
game=$WORK/addgame
# The game sits on a drive of its own, G:, so the dialog's tree is short.
drive=$WINEPREFIX/dosdevices/g:
finish() {
  stop_all
  rm -f "$drive"
}
trap finish EXIT
start_screen

rm -rf "$program" "$game"
mkdir -p "$program" "$game/Half-Life/examplemod" "$game/Half-Life/maps" "$game/Half-Life/othermod"
cp "$BUILD/ui/Orvanta.exe" "$program/"
cp "$BUILD/tests/fakegame/fake_game.exe" "$game/Half-Life/hl.exe"
printf 'game "Example Mod"\r\nversion "1.0"\r\n' >"$game/Half-Life/examplemod/liblist.gam"
cp "$ROOT/resources/app.ico" "$game/Half-Life/examplemod/game.ico"
printf 'game "Other Mod"\r\nversion "2.5"\r\n' >"$game/Half-Life/othermod/liblist.gam"
ln -sfn "$game" "$drive"
# Saved settings: the game path, and the add page (index 1) to open on.
printf '[Settings]\r\nHLPath=G:\\Half-Life\\hl.exe\r\nHide=0\r\nAutorun=0\r\npage=1\r\n' >"$program/config.ini"
list=$program/mods.cfg
client_origin

# Positions on the add page: the scan button in the upper group, "Обзор..."
# and "Добавить" in the lower group, which starts 65 pixels down.
click_scan() { click_page 84 36; }
click_add() { click_page 333 149; }
# "Обзор...": the folder dialog, a window of the program's own, comes up
# and is drawn before anything is done in it.
click_browse() {
  click_page 333 109
  wait_until "\"Обзор...\" opened no folder dialog" second_window_shown
  wait_until "the folder dialog's picture did not settle" picture_settled
}
# Whether the list file has a section of that name.
listed() { [ -f "$list" ] && grep -qF "[$1]" "$list"; }
# A message box of one line stands centred on the desktop, its OK button at
# the middle of its bottom: click it, as a person would.
# Each use waits for the box to go.
close_box() { click_at 400 327; }

# In the folder dialog (centred on the main window, itself centred on the
# desktop): "Мой компьютер", expanded; its drives C:, G:, Z:; then down the
# tree to the nth folder (1 first) of G:\Half-Life, and Enter for OK.
pick_in_game_folder() {
  click_at 360 296
  sleep 0.5
  key Right Down Down   # (G:)
  key Right Right       # expanded, to its first folder: Half-Life
  key Right Right       # expanded, to its first folder
  for _ in $(seq 2 "$1"); do key Down; done
}

start_orvanta "$program/Orvanta.exe"
# A first click on the title bar, as a person would, brings the focus.
click_at $((CLIENT_X + 150)) $((CLIENT_Y - 12))
shot add-1-page

# G:\Half-Life\maps holds no liblist.gam.
click_browse
pick_in_game_folder 2
wait_until "the folder dialog's picture did not settle" picture_settled
shot add-2-maps-picked
key Return
# The refusal: the program's error box, "Ошибка", its text the missing
# descriptor; found by its title, its picture kept.
error_box() { xdotool search --onlyvisible --name '^Ошибка$' 2>/dev/null | head -1; }
wait_until "no error box for a folder without liblist.gam" eval '[ -n "$(error_box)" ]'
wait_until "the error box's picture did not settle" picture_settled
box=$(error_box)
read -r bx by bw bh < <(window_geometry "$box")
import -window root -crop "${bw}x$bh+$bx+$by" "$SHOTS/add-3-not-found-box.png"
shot add-3-not-found
close_box
wait_until "the error box did not close" eval '[ -z "$(error_box)" ]'
[ -e "$list" ] && fail "a refused pick wrote the list file"

click_browse
pick_in_game_folder 1
key Return
# The dialog has gone once Enter has been handled; the page then shows the
# pick, before any later click is handled.
wait_until "Enter left the folder dialog open" eval '! second_window_shown'
wait_until "the page's picture did not settle after the pick" picture_settled
shot add-4-examplemod-shown
[ -e "$list" ] && fail "picking alone wrote the list file"
click_add
wait_until "the modification was not added" listed "Example Mod"
shot add-5-added
grep -q '^modpath=examplemod' "$list" || fail "its folder was not stored"
grep -q '^modversion=1.0' "$list" || fail "its version was not stored"
grep -qF 'modicon=G:\Half-Life\examplemod\game.ico' "$list" || fail "its icon was not stored"
# A second press finds it in the list and adds nothing; the scan passes
# over what is listed and over maps, and adds othermod. Its summary box
# comes once the press before it has been handled: two sections in all
# then show that neither added one twice.
click_add
click_scan
wait_until "the scan showed no summary" second_window_shown
wait_until "the summary's picture did not settle" picture_settled
shot add-6-scan-summary
close_box
wait_until "the summary did not close" eval '! second_window_shown'
listed "Other Mod" || fail "the scan did not add the other modification"
[ "$(grep -c '^\[' "$list")" = 2 ] || fail "the second press and the scan left $(grep -c '^\[' "$list") sections in all, not 2"

click_tab 0 # "Запуск": both entries are in its list
click_page 192 42 # the list's arrow
shot add-7-launch-list
key Escape
key alt+F4
wait_orvanta_end
echo "e2e: add: passed"
