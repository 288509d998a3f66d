# A virtual X screen of our own, for the window tests, the end-to-end
# scripts and the run script. Source it, then:
#   start_virtual_screen [WIDTHxHEIGHT]   sets DISPLAY and VIRTUAL_SCREEN_PID
#   stop_virtual_screen                   ends it (safe to call twice)
# The server picks a free display number itself and says which once it
# accepts connections, so nothing waits a fixed time or races another
# screen started at the same moment.
#
# The server does not reset when its last client leaves (-noreset), as a
# desktop's does not: a reset refuses the connections that come while it
# runs, and the scripts' looks at the screen (xdotool, import) are each the
# only client for a moment before Wine's are. Seen: one Wine desktop start in
# about 400 could not open the display (no driver for its windows, "Cannot
# create window"), and a plain connection loop beside a client that came and
# went failed 2 times in 466 with resets and 0 in 4,674 without.
#
# With VIRTUAL_SCREEN_LOG set, the server's own messages go to that file,
# with a line for each program that connects to it or leaves (its process
# id with it), for a failure to be looked into.
start_virtual_screen() {
  local size=${1:-1024x768} ready log=/dev/null audit=()
  if [ -n "${VIRTUAL_SCREEN_LOG:-}" ]; then
    log=$VIRTUAL_SCREEN_LOG
    audit=(-audit 2)
  fi
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "${audit[@]}" 3>"$ready" >"$log" 2>&1 &
  VIRTUAL_SCREEN_PID=$!
  local tries
  for tries in $(seq 1 300); do
    [ -s "$ready" ] && break
    if ! kill -0 "$VIRTUAL_SCREEN_PID" 2>/dev/null; then
      rm -f "$ready"
      echo "virtual screen: Xvfb did not start (is the xvfb package installed?)" >&2
      return 1
    fi
    sleep 0.1
  done
  if ! [ -s "$ready" ]; then
    rm -f "$ready"
    echo "virtual screen: Xvfb gave no display number within 30 s" >&2
    return 1
  fi
  export DISPLAY=":$(tr -dc '0-9' <"$ready")"
  rm -f "$ready"
}

stop_virtual_screen() {
  if [ -n "${VIRTUAL_SCREEN_PID:-}" ]; then
    kill "$VIRTUAL_SCREEN_PID" >/dev/null 2>&1 || true
    wait "$VIRTUAL_SCREEN_PID" 2>/dev/null || true
    VIRTUAL_SCREEN_PID=
  fi
}

# For a script that runs Windows tests: Wine in the Russian locale (code
# page 1251), a virtual screen unless there is a display already, the prefix
# made ready once with a wineserver that stays for the whole run (see
# cmake/wine-run.sh), and at the script's exit that server and the screen
# ended.  begin_wine_tests PREFIX
begin_wine_tests() {
  export LC_ALL=ru_RU.UTF-8
  WINE_TESTS_PREFIX=$1
  trap 'WINEPREFIX=$WINE_TESTS_PREFIX wineserver -k >/dev/null 2>&1 || true; stop_virtual_screen' EXIT
  [ -n "${DISPLAY:-}" ] || start_virtual_screen
  local run
  run="$(dirname "${BASH_SOURCE[0]}")/../cmake/wine-run.sh"
  "$run" "$1" # makes the prefix when it is missing
  # Then everything that the making (or a run before) left is ended: a new
  # prefix's first services are not always the only ones, and two copies of
  # them leave the RPC service failing every 10 s, each window test then
  # taking 20 s more. A server that stays, and the services started once.
  WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 || true
  WINEPREFIX=$1 wineserver -p >/dev/null 2>&1
  "$run" "$1"
  export ORVANTA_WINE_READY=$1
  keep_desktop "$1"
}

# Keeps the prefix's desktop up from one test program to the next (see
# scripts/desktop-keeper.c); the prefix's server, ended at the run's exit,
# ends it. Waits for its first line, which says it is on the desktop (or
# for its output's end, when it ends first).  keep_desktop PREFIX
keep_desktop() {
  local here build compiler keeper said line=
  here=$(dirname "${BASH_SOURCE[0]}")
  build=$(dirname "$1")
  compiler=x86_64-w64-mingw32-gcc
  [ -z "${ORVANTA_WINE:-}" ] || compiler=i686-w64-mingw32-gcc # the 32-bit Wine
  keeper=$build/desktop-keeper.exe
  said=$build/desktop-keeper.said
  "$compiler" -O1 -Wall -Werror -o "$keeper" "$here/desktop-keeper.c" || return 1
  rm -f "$said"
  mkfifo "$said" || return 1
  "$here/../cmake/wine-run.sh" "$1" "$keeper" </dev/null >"$said" 2>/dev/null &
  read -r -t 60 line <"$said"
  rm -f "$said"
  [[ $line == "on the desktop"* ]] && return 0
  echo "begin_wine_tests: the desktop keeper ended, or said nothing for a minute: ${line:-(no output)}" >&2
  return 1
}
