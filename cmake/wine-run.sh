#!/usr/bin/env bash
# Runs a Windows test program under Wine (64-bit unless ORVANTA_WINE says), in the build's own prefix.
# CTest uses this as the cross-compiling emulator:  wine-run.sh PREFIX PROGRAM ARGS...
# Without a program it only makes the prefix ready.
# With ORVANTA_LOGPIXELS set (say 144), a new prefix gets that display scale.
# With ORVANTA_LOCALE set (say en_US.UTF-8, code page 1252: an English
# Windows), Wine runs in that locale instead of ru_RU.UTF-8 (1251); give
# such a run a prefix of its own.
#
# Making a prefix ready: it is created (about 10 s) if missing, a wineserver
# is started that stays 30 s after its last program, and Wine's services are
# started with their output going nowhere. A test run makes its prefix ready
# once (begin_wine_tests in scripts/virtual-screen.sh) and names it in
# ORVANTA_WINE_READY; a test process in that prefix then starts at once.
set -u
prefix=$1
shift

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=' # no Mono or Gecko install prompts
export LC_ALL=${ORVANTA_LOCALE:-ru_RU.UTF-8} # ANSI code page 1251, as on a Russian Windows, unless told

wine=${ORVANTA_WINE:-/usr/lib/wine/wine64} # cmake/wine32-run.sh: 32-bit Wine
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

# The prefix is made aside and put in place whole, its settings written out
# by its server's end: a making cut short (a run killed midway) must not
# leave a prefix that looks made but lacks them (seen: a 200 % prefix at
# 100 %, failing its layout tests in every later run of that build).
make_prefix() {
  local making=$prefix.making
  (
    export WINEPREFIX=$making
    wineserver -k >/dev/null 2>&1 || true # of an earlier making cut short
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$making"
    "$wine" wineboot -i >/dev/null 2>&1
    # One virtual desktop for all windows: without a window manager, each
    # top-level X window takes Wine about 2 s to destroy.
    "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    if [ -n "${ORVANTA_LOGPIXELS:-}" ]; then
      "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ORVANTA_LOGPIXELS" /f >/dev/null 2>&1
      "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$ORVANTA_LOGPIXELS" /f >/dev/null 2>&1
      "$wine" wineboot -r >/dev/null 2>&1 # the new scale takes effect at the next start
    fi
    # What the making left running (Wine's services, its menu builder) is
    # ended, and the server with it, which writes the registry out as it ends.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1
  ) || return 1
  [ -f "$making/system.reg" ] || { echo "wine-run: Wine made no prefix in $making" >&2; return 1; }
  rm -rf "$prefix"
  mv "$making" "$prefix"
}

prepare() {
  exec 9>"$prefix.lock" # parallel test processes must not all boot the prefix
  flock 9
  [ -f "$prefix/system.reg" ] || make_prefix
  # A server that stays: one that Wine starts itself ends with the last
  # program, and the services with it, which the next program would start
  # again.
  wineserver -p30 >/dev/null 2>&1 || true # fails when a server is up already
  # Wine's background services, with their output going nowhere: started by a
  # test program, they would hold its output pipe open, and CTest would wait
  # for them (about 30 s a test).
  "$wine" wineboot </dev/null >/dev/null 2>&1
  flock -u 9
  exec 9>&-
}

mkdir -p "$prefix"
[ "${ORVANTA_WINE_READY:-}" = "$prefix" ] || prepare
[ $# -gt 0 ] || exit 0

# Wine runs as this shell's child rather than in its place, so that a start
# that fails before the program says anything still says how it ended (seen:
# catalogue cases failing in 0.01 s with no output, in about one fresh run in
# five, until Wine's preloader was installed: Wine could not map the shared
# user data and said so only on a debug channel). The child dies with this
# shell: a test's timeout kills only the process CTest started.
started=$EPOCHREALTIME
setpriv --pdeathsig KILL -- "$wine" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  ended=$EPOCHREALTIME
  how="status $status"
  [ "$status" -le 128 ] || how="$how (signal $(kill -l $((status - 128)) 2>/dev/null))"
  echo "wine-run: $1 ended with $how after $(((${ended//[.,]/} - ${started//[.,]/}) / 1000)) ms" >&2
fi
exit "$status"
