#!/usr/bin/env bash
# End to end at three display scales: 100 %, 150 % and 200 % (LogPixels 96,
# 144 and 192, each in a Wine prefix of its own). The real program shows each
# of its four pages, clicked on its tab, and then the terminal, and each is
# photographed for people to look at: text sharp, nothing overlapping or cut.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
trap stop_all EXIT
# The 64-bit run photographs the scales; under the emulated 32-bit Wine
# (ORVANTA_WINE set) three more prefixes would cost minutes each.
if [ -n "${ORVANTA_WINE:-}" ]; then
  echo "e2e: scale: taken by the 64-bit run"
  exit 0
fi

new_program_and_game scale

export WINEPREFIX=$WORK/wineprefix-96 # 96 DPI: a fresh prefix's own scale
# The desktop grows with the scale, as a screen of that scale would be: 800 x
# 600 at 100 %, 1600 x 1200 at 200 %, where the terminal is 1012 pixels wide.
start_screen 1600x1200
for dpi in 96 144 192; do
  percent=$((dpi * 100 / 96))
  DESKTOP_W=$((800 * dpi / 96))
  DESKTOP_H=$((600 * dpi / 96))
  export WINEPREFIX=$WORK/wineprefix-$dpi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot -i >/dev/null 2>&1
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
      /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$WINE" wineboot -r >/dev/null 2>&1
  fi
  printf '[Settings]\r\nHLPath=%s\r\nHide=0\r\nAutorun=0\r\npage=0\r\n' "$(winpath "$game/hl.exe")" \
    >"$program/config.ini"
  printf '[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\nmodicon=%s\r\n' \
    "$(winpath "$game/hl.exe")" >"$program/mods.cfg"

  # The window's client area, centred in the desktop, at the scale.
  width=$((395 * dpi / 96))
  height=$((211 * dpi / 96))
  CLIENT_X=$(((DESKTOP_W - width) / 2))
  CLIENT_Y=$(((DESKTOP_H - height) / 2 + 10 * dpi / 96))
  start_orvanta "$program/Orvanta.exe" 2
  # Shown once the desktop is drawn (not black) and the window's middle is not
  # the desktop's colour.
  shown() { [ "$(pixel 5 5)" != "#000000" ] && window_shown; }
  for _ in $(seq 1 60); do shown && break; sleep 0.5; done
  shown || fail "no window at $percent %"
  sleep 1
  # The tabs' middles at 100 % are 31, 109, 195 and 279. A tab is as wide as
  # its text, which grows a little less than the scale (about 0.68 of the
  # extra: 1.34 times at 150 %, 1.68 times at 200 %, measured here).
  tabs=(31 109 195 279)
  names=(launch add settings info)
  grow=$((9600 + (dpi - 96) * 68))
  for page in 0 1 2 3; do
    click_client $((tabs[page] * grow / 9600)) $((10 * dpi / 96))
    shot "scale-$percent-${page}-${names[page]}"
  done
  type_sequence
  shot "scale-$percent-4-terminal"
  terminal_shown || fail "no terminal at $percent %"
  type_text exit
  key Return
  terminal_shown && fail "the terminal stayed open after exit at $percent %"
  key alt+F4
  wait_orvanta_end
  grep -q "page=0" "$program/config.ini" || fail "the settings were not saved at $percent %"
  wineserver -k >/dev/null 2>&1 || true
done
echo "e2e: scale: OK"
