#!/usr/bin/env bash
# End to end, as a person would: the first start opens the settings page;
# the game path is set to the fake game and saved; the next start opens on
# the launch page; a catalogued modification is picked, parameters of the
# person's own are typed after the ones the pick filled in, and it is
# started: the fake game records its command line and the folder it was
# started in, which must be the game's own. Every page is photographed.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
trap stop_all EXIT
start_screen

new_program_and_game launch
printf '[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\nmodicon=%s\r\n' \
  "$(winpath "$game/hl.exe")" >"$program/mods.cfg"
client_origin

# First start: no settings file, so the settings page.
start_orvanta "$program/Orvanta.exe"
shot 1-first-start-settings
# The focus starts in the game path, first in tab order: select its text,
# type over it, and Enter saves.
key ctrl+a
type_text "$(winpath "$game/hl.exe")"
key Return
wait_line "$program/config.ini" "HLPath=$(winpath "$game/hl.exe")"
has "$program/config.ini" "page=0" || fail "the save did not store page 0"
shot 2-saved-launch-page
key alt+F4
wait_orvanta_end

# Second start: the launch page.
start_orvanta "$program/Orvanta.exe"
shot 3-second-start-launch-page
# The focus starts in the entry box: typing the start of a name completes
# and selects the entry.
key ctrl+a
type_text "Ex"
shot 4-example-mod-picked
# The parameters box (page 8,88, 233 x 21) holds what the pick filled in: a
# click in it, End, and parameters of the person's own after them.
click_page 120 98
key End
type_text " -dev +map c1a0"
shot 4a-parameters-typed
click_page 341 156 # "Запустить"
WAIT_LIMIT=20 wait_until "the game did not start" test -f "$game/launch.txt"
args=$(sed -n '4,$p' "$game/launch.txt" | tr -d '\r' | paste -sd' ')
[ "$args" = "-game examplemod -dev +map c1a0" ] || fail "the game got '$args'"
# Its working folder is the game's own (this script's, where Wine was
# started, is another).
folder=$(sed -n 2p "$game/launch.txt" | tr -d '\r')
[ "${folder%\\}" = "$(winpath "$game")" ] || fail "the game started in '$folder', not in its own folder"
echo "e2e: the game started in $folder with: $args"

click_tab 1 # "Добавить мод"
shot 5-add-page
click_tab 2 # "Настройки"
shot 6-settings-page
click_tab 3 # "Информация"
shot 7-information-page
key alt+F4
wait_orvanta_end
echo "e2e: launch: passed"
