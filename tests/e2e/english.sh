#!/usr/bin/env bash
# End to end on an English Windows (code page 1252), as a Russian user with
# a Russian name would have it: the program on the desktop of that user
# (a folder with Cyrillic letters), the game in a folder with Cyrillic
# letters, its modification's descriptor saved as UTF-8 with a mark. Every
# page shows its Russian text (photographed); "Стартовать вместе с Windows"
# ticked and saved with real clicks stores the settings and the Run value
# with the program's exact path; the next start reads them back and opens on
# the launch page; the scan adds the modification; a pick from the list and
# "Запустить" start the game with its exact path, parameters and folder.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
export LC_ALL=en_US.UTF-8 # Wine's ANSI code page 1252
trap stop_all EXIT
start_screen

program="$WORK/Иван/Рабочий стол/Orvanta"
game="$WORK/Игры/Half-Life"
rm -rf "$WORK/Иван" "$WORK/Игры"
mkdir -p "$program" "$game/мой_мод"
cp "$BUILD/ui/Orvanta.exe" "$program/"
cp "$BUILD/tests/fakegame/fake_game.exe" "$game/hl.exe"
printf '\xEF\xBB\xBFgame "Мой мод"\r\nversion "1.0"\r\n' >"$game/мой_мод/liblist.gam"
ini=$program/config.ini
list=$program/mods.cfg
# The settings as today's Notepad saves them (UTF-8, no mark): the game
# path, the settings page (index 2) to open on.
printf '[Settings]\r\nHLPath=%s\r\nHide=0\r\nAutorun=0\r\npage=2\r\n' "$(winpath "$game/hl.exe")" >"$ini"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
wine_command reg delete "$run_key" /v Orvanta /f >/dev/null 2>&1 || true
wait_server_gone
client_origin

# The Run value as the prefix's registry file holds it once its server has
# ended; Wine writes a character beyond ASCII there as \x and its hex digits.
run_value_on_disk() {
  python3 - "$WINEPREFIX/user.reg" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
section = text.split("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run]", 1)
if len(section) < 2:
    sys.exit(0)
for line in section[1].splitlines()[1:]:
    if line.startswith("["):
        break
    if line.startswith('"Orvanta"="'):
        raw = line[len('"Orvanta"="'):-1]
        value = re.sub(r'\\x([0-9a-fA-F]{1,4})', lambda m: chr(int(m.group(1), 16)), raw)
        print(value.replace('\\"', '"').replace("\\\\", "\\"))
EOF
}

start_orvanta "$program/Orvanta.exe"
# A first click on the title bar, as a person would, brings the focus.
click_at $((CLIENT_X + 150)) $((CLIENT_Y - 12))
shot english-1-settings-page
click_page 14 88 # "Стартовать вместе с Windows"
click_page 253 164 # "Сохранить"
wait_line "$ini" "Autorun=1"
has "$ini" "HLPath=$(winpath "$game/hl.exe")" || fail "the save did not keep the game path: $(cat "$ini")"
has "$ini" "page=0" || fail "the save did not store page 0"
grep -q $'\xEF\xBF\xBD\|?' "$ini" && fail "the settings file holds a character that was lost: $(cat "$ini")"
click_tab 3 # "Информация"
shot english-2-information-page
key alt+F4
wait_orvanta_end
expected="\"$(winpath "$program/Orvanta.exe")\""
value=$(run_value_on_disk)
[ "$value" = "$expected" ] || fail "the Run value is '$value', not '$expected'"
echo "e2e: Run value: $value"
# Wine itself starts what the Run key names when its server starts again.
wine_command reg delete "$run_key" /v Orvanta /f >/dev/null 2>&1
wait_server_gone

# The next start reads the settings back: the launch page.
start_orvanta "$program/Orvanta.exe"
click_at $((CLIENT_X + 150)) $((CLIENT_Y - 12))
shot english-3-launch-page
click_tab 1 # "Добавить мод"
shot english-4-add-page
click_page 84 36 # "Сканировать папку игры"
wait_until "the scan showed no summary" second_window_shown
wait_until "the summary's picture did not settle" picture_settled
shot english-5-scan-summary
click_at 400 327 # its OK
wait_until "the summary did not close" eval '! second_window_shown'
# A new list file on this system gets a name the code page lacks: it is
# UTF-16LE with its mark.
[ "$(head -c 2 "$list" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "the list file is not UTF-16LE"
listed=$(tail -c +3 "$list" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')
grep -qx '\[Мой мод\]' <<<"$listed" || fail "the scan did not add the modification: $listed"
grep -qx 'modpath=мой_мод' <<<"$listed" || fail "its folder was not stored: $listed"

click_tab 0 # "Запуск"
# The entry list opened with its arrow; Down and Enter pick the entry after
# Half-Life.
click_page 192 42
key Down Return
shot english-6-mod-picked
click_page 341 156 # "Запустить"
WAIT_LIMIT=20 wait_until "the game did not start" test -f "$game/launch.txt"
args=$(sed -n '4,$p' "$game/launch.txt" | paste -sd' ')
[ "$args" = "-game мой_мод" ] || fail "the game got '$args'"
folder=$(sed -n 2p "$game/launch.txt")
[ "${folder%\\}" = "$(winpath "$game")" ] || fail "the game started in '$folder', not in its own folder"
command=$(sed -n 1p "$game/launch.txt")
case "$command" in *"$(winpath "$game/hl.exe")"*) ;; *) fail "the game was started as '$command'" ;; esac
echo "e2e: the game started in $folder with: $args"
click_tab 2 # "Настройки"
shot english-7-settings-page
key alt+F4
wait_orvanta_end
echo "e2e: english: passed"
