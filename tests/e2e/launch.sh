#!/usr/bin/env bash
# End to end, as a person would: the first start opens the settings page;
# the game path is set to the fake game and saved; the next start opens on
# the launch page; a catalogued modification is picked and started, and the
# fake game records how it was started. Every page is photographed.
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
grep -q "HLPath=$(winpath "$game/hl.exe" | sed 's/\\/\\\\/g')" "$program/config.ini" || fail "the path was not saved"
grep -q "page=0" "$program/config.ini" || fail "the save did not store page 0"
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
click_page 341 156 # "Запустить"
for _ in $(seq 1 100); do [ -f "$game/launch.txt" ] && break; sleep 0.2; done
[ -f "$game/launch.txt" ] || fail "the game did not start"
args=$(sed -n '4,$p' "$game/launch.txt" | tr -d '\r' | paste -sd' ')
[ "$args" = "-game examplemod" ] || fail "the game got '$args'"
echo "e2e: the game started with: $args"

click_tab 1 # "Добавить мод"
shot 5-add-page
click_tab 2 # "Настройки"
shot 6-settings-page
click_tab 3 # "Информация"
shot 7-information-page
key alt+F4
wait_orvanta_end
echo "e2e: launch: passed"
