#!/usr/bin/env bash
# End to end with the keyboard alone, as a person without a mouse would: the
# first start opens the settings page with the focus in the game path; the
# path is typed and saved with Enter; Ctrl+Tab and Ctrl+Shift+Tab go round
# the pages; on the add page the scan runs from the keyboard, on the settings
# page a check box is ticked and saved, on the launch page the found
# modification is picked and started. The files tell what happened.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
trap stop_all EXIT
start_screen

new_program_and_game keyboard
ini=$program/config.ini

client_origin
start_orvanta "$program/Orvanta.exe"
shot kb-1-first-start
# The focus is in the game path: select it, type over it, Enter saves.
key ctrl+a
type_text "$(winpath "$game/hl.exe")"
key Return
wait_line "$ini" "HLPath=$(winpath "$game/hl.exe")" || fail "Enter did not save the game path"
has "$ini" "page=0" || fail "the save did not store page 0"
has "$ini" "Hide=0" || fail "the start-minimised box was ticked"
shot kb-2-saved-launch-page

# Ctrl+Tab: the add page, the focus on its first button, the scan. Space
# presses it; Enter closes the box that counts what was added.
key ctrl+Tab
shot kb-3-add-page
key space
# The box that counts what was added: a window of its own.
WAIT_LIMIT=20 wait_until "no box after the scan" second_window_shown
shot kb-4-scan-box
key Return
wait_line "$program/mods.cfg" "[Example Mod]" || fail "the scan from the keyboard added nothing"
has "$program/mods.cfg" "modpath=examplemod" || fail "the scan stored the wrong folder"

# Ctrl+Tab: the settings page, the focus back in the game path. Two Tabs
# to "Запускаться свернутым", Space ticks it, Enter saves.
key ctrl+Tab
shot kb-5-settings-page
key Tab Tab space
key Return
wait_line "$ini" "Hide=1" || fail "Enter on the settings page did not save the ticked box"
has "$ini" "page=0" || fail "the second save did not store page 0"

# Back round the pages: Ctrl+Shift+Tab to the information page, Ctrl+Tab to
# the launch page, where the entry box has the focus again.
key ctrl+shift+Tab
shot kb-6-information-page
key ctrl+Tab
shot kb-7-launch-page
key ctrl+a
type_text "Ex"
# Tab past the remove and clear buttons to "Запустить", and Space.
key Tab Tab Tab
shot kb-8-launch-focused
key space
WAIT_LIMIT=20 wait_until "the game did not start from the keyboard" test -f "$game/launch.txt"
args=$(sed -n '4,$p' "$game/launch.txt" | tr -d '\r' | paste -sd' ')
[ "$args" = "-game examplemod" ] || fail "the game got '$args'"
has "$program/mods.cfg" "[Example Mod]" || fail "the catalogue lost its entry"

# The end saves what the window shows: to see that it does, the file gets
# other values behind the program's back first.
printf '[Settings]\r\nHLPath=%s\r\nHide=0\r\nAutorun=0\r\npage=2\r\n' "$(winpath "$game/hl.exe")" >"$ini"
key alt+F4
wait_orvanta_end
has "$ini" "page=0" || fail "the end did not store page 0"
has "$ini" "Hide=1" || fail "the end did not store the ticked box"
echo "e2e: keyboard: passed"
