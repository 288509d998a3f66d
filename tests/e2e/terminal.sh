#!/usr/bin/env bash
# End to end: the hidden terminal in the real program. Ctrl held through the
# eight letters opens it over the main window; a command gets its reply and a
# fresh prompt; "EXIT" typed in capitals closes it; the sequence opens it
# again with the console kept and "exit" still in the command line, and Enter
# closes it at once. Every step is photographed.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/common.sh"
trap stop_all EXIT
start_screen

program=$WORK/terminal
rm -rf "$program"
mkdir -p "$program"
cp "$BUILD/ui/Orvanta.exe" "$program/"
# Open on the launch page: the focus is then in the entry box.
printf '[Settings]\r\npage=0\r\n' >"$program/config.ini"
client_origin

start_orvanta "$program/Orvanta.exe"
# A first click on the title bar, as a person would, brings the focus.
click_at $((CLIENT_X + 150)) $((CLIENT_Y - 12))
shot terminal-1-main-window
window_shown || fail "no main window at the start"
terminal_hidden || fail "the terminal was up before the sequence"

# Without Ctrl the letters open nothing. F4 after them opens the entry box's
# list, a window of its own: once it is up, the letters before it have
# certainly been handled. Escape closes it again.
key m o r g v e l t
key F4
WAIT_LIMIT=20 wait_until "F4 after the letters opened no list" second_window_shown
terminal_hidden || fail "the letters without Ctrl opened the terminal"
key Escape
WAIT_LIMIT=20 wait_until "Escape did not close the list" eval '! second_window_shown'

type_sequence
WAIT_LIMIT=20 wait_until "Ctrl and the eight letters did not open the terminal" terminal_shown
shot terminal-2-opened

type_text "hello"
key Return
shot terminal-3-unknown-command
# The ticker moves on every five seconds: a picture of its next line.
sleep 5
shot terminal-4-ticker-next-line

type_text "EXIT"
shot terminal-5-exit-in-lower-case
key Return
WAIT_LIMIT=20 wait_until "exit did not close the terminal" terminal_hidden
shot terminal-6-closed
window_shown || fail "the main window went with the terminal"

type_sequence
WAIT_LIMIT=20 wait_until "the sequence did not open the terminal again" terminal_shown
shot terminal-7-reopened
key Return
WAIT_LIMIT=20 wait_until "Enter with exit still in the command line did not close the terminal" terminal_hidden
shot terminal-8-closed-again

key alt+F4
wait_orvanta_end
echo "e2e: terminal: passed"
