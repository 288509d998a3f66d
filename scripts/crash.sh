#!/usr/bin/env bash
# Saves killed midway: the 64-bit Windows build of tests/crash/kill_mid_save
# under Wine saves each kind of file in a loop in a child process and ends it
# with TerminateProcess at random moments, then checks that the file holds
# the old or the new complete version (or, written in place while another
# program holds it, that the whole new text is beside it) and that the next
# save leaves nothing beside it.
#   scripts/crash.sh KILLS [KIND...]     KIND: settings settings16 list
# ORVANTA_CRASH_BUILD names another configured 64-bit build folder to use
# (default build/win64, configured here with its preset).
# Prints the counts of old, new, damaged and torn files per kind; exits
# non-zero when a file was damaged, something was left beside it, or the
# kills missed what they are there to hit (see the tool).
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:?usage: crash.sh KILLS [KIND...]}
shift
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(settings settings16 list)

build=${ORVANTA_CRASH_BUILD:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null
cmake --build "$build" -j2 --target kill_mid_save >/dev/null
export LC_ALL=ru_RU.UTF-8
tool=$build/tests/crash/kill_mid_save.exe
failed=0
for kind in "${kinds[@]}"; do
  bash cmake/wine-run.sh "$PWD/$build/wineprefix" "$tool" "$kind" "$kills" || failed=1
done
# The same with the file held open by another program without sharing
# deletion: every save writes it in place, keeping the whole new text beside.
for kind in "${kinds[@]}"; do
  bash cmake/wine-run.sh "$PWD/$build/wineprefix" "$tool" --in-place "$kind" "$kills" || failed=1
done
exit "$failed"
