#!/usr/bin/env bash
# End to end at three display scales: 100 %, 150 % and 200 % (LogPixels 96,
# 144 and 192, each in a Wine prefix of its own). The real program shows each
# of its four pages, clicked on its tab, then the terminal, then its icon in
# the tray, and each is photographed for people to look at: text sharp,
# nothing overlapping or cut, the icons' edges smooth.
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
  [ -f "$WINEPREFIX/system.reg" ] || make_prefix "$dpi"
  printf '[Settings]\r\nHLPath=%s\r\nHide=0\r\nAutorun=0\r\npage=3\r\n' "$(winpath "$game/hl.exe")" \
    >"$program/config.ini"
  printf '[Example Mod]\r\nmodpath=examplemod\r\nmodversion=1.0\r\nmodicon=%s\r\n' \
    "$(winpath "$game/hl.exe")" >"$program/mods.cfg"

  # The window at the scale: its client area grows with it, its frame (as
  # Wine measures it) adds a few pixels of border and the caption.
  width=$((395 * dpi / 96))
  height=$((211 * dpi / 96))
  CLIENT_X=$(((DESKTOP_W - width) / 2))
  CLIENT_Y=$(((DESKTOP_H - height) / 2))
  start_orvanta "$program/Orvanta.exe" 2
  read -r x y w h < <(window_geometry "$(main_window)")
  [ "$w" -ge "$width" ] && [ "$w" -le $((width + 16)) ] && [ "$h" -ge $((height + 10)) ] &&
    [ "$h" -le $((height + 40 * dpi / 96)) ] ||
    fail "the window at $percent % is ${w}x$h, not the client area ${width}x$height with a frame"
  # The client area from the frame: equal borders at the sides and the bottom.
  border=$(((w - width) / 2))
  CLIENT_X=$((x + border))
  CLIENT_Y=$((y + h - border - height))
  scaled() { echo $(($1 * dpi / 96)); }
  # A pixel of the page, at a position given as at 100 %: the page lies 4
  # pixels in and 27 down in the client area.
  page_pixel() { pixel $((CLIENT_X + $(scaled $((4 + $1))))) $((CLIENT_Y + $(scaled $((27 + $2))))); }
  client_picture() {
    import -window root -crop "${width}x$height+$CLIENT_X+$CLIENT_Y" -depth 8 rgb:- 2>/dev/null | md5sum
  }
  # The tabs' middles at 100 % are 31, 109, 195 and 279. A tab is as wide as
  # its text, which grows a little less than the scale (about 0.68 of the
  # extra: 1.34 times at 150 %, 1.68 times at 200 %, measured here).
  tabs=(31 109 195 279)
  names=(launch add settings info)
  grow=$((9600 + (dpi - 96) * 68))
  pictures=()
  for page in 0 1 2 3; do
    click_client $((tabs[page] * grow / 9600)) "$(scaled 10)"
    wait_until "the window's picture did not settle on page $page at $percent %" picture_settled
    shot "scale-$percent-${page}-${names[page]}"
    picture=$(client_picture)
    for other in "${pictures[@]}"; do
      [ "$picture" != "$other" ] || fail "the click on tab $page at $percent % showed no new page"
    done
    pictures+=("$picture")
    # Controls where the scale puts them: the middle of an empty white box
    # is white, a little below it is the page.
    case $page in
      0) inside=(120 98) below=(120 127) ;; # the parameters box
      2) inside=(14 64) below=(14 76) ;;    # the start-minimised check box
      *) continue ;;
    esac
    [ "$(page_pixel "${inside[@]}")" = "#FFFFFF" ] && [ "$(page_pixel "${below[@]}")" != "#FFFFFF" ] ||
      fail "page $page at $percent % does not have its white box where the scale puts it"
  done
  type_sequence
  shot "scale-$percent-4-terminal"
  terminal_shown || fail "no terminal at $percent %"
  read -r _ _ w _ < <(window_geometry "$(terminal_window)")
  [ "$w" -ge "$(scaled 506)" ] && [ "$w" -le $(($(scaled 506) + 16)) ] ||
    fail "the terminal at $percent % is $w pixels wide, not $(scaled 506) and a frame"
  type_text exit
  key Return
  terminal_shown && fail "the terminal stayed open after exit at $percent %"
  # Minimised into the tray: a click on the title bar, as a person would,
  # then on its minimise button (left of the close button). The tray at the
  # desktop's bottom right is photographed, and a click on its icon, where
  # the scale puts it, brings the window back.
  read -r x y w h < <(window_geometry "$(main_window)")
  click_at $((x + $(scaled 150))) $((y + $(scaled 11)))
  click_at $((x + w - $(scaled 47))) $((y + $(scaled 11)))
  wait_until "minimising at $percent % left the window on the screen" window_hidden
  wait_until "the tray's picture did not settle at $percent %" picture_settled
  shot "scale-$percent-5-tray"
  click_at $((DESKTOP_W - $(scaled 11))) $((DESKTOP_H - $(scaled 10)))
  wait_until "a click on the tray icon at $percent % did not bring the window back" window_shown
  # A click on the title bar, as a person would, before the keys.
  click_at $((x + $(scaled 150))) $((y + $(scaled 11)))
  key alt+F4
  wait_orvanta_end
  # The settings began with the information page; the end saves them with
  # the launch page.
  has "$program/config.ini" "page=0" || fail "the settings were not saved at $percent %"
  wineserver -k >/dev/null 2>&1 || true
done
echo "e2e: scale: OK"
