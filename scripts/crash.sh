#!/usr/bin/env bash
# Saves killed midway: the 64-bit Windows build of tests/crash/kill_mid_save
# under Wine saves each kind of file in a loop in a child process and ends it
# with TerminateProcess at random moments, then checks that the file holds
# the old or the new complete version (or, written in place while another
# program holds it, that the whole new text is beside it) and that the next
# save leaves nothing beside it.
#   scripts/crash.sh KILLS [KIND...]     KIND: settings settings16 list
# Prints the counts of old, new and damaged files per kind; exits non-zero
# when a file was damaged or something was left beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:?usage: crash.sh KILLS [KIND...]}
shift
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(settings settings16 list)

cmake --preset win64 >/dev/null
cmake --build --preset win64 -j2 --target kill_mid_save >/dev/null
export LC_ALL=ru_RU.UTF-8
tool=build/win64/tests/crash/kill_mid_save.exe
failed=0
for kind in "${kinds[@]}"; do
  bash cmake/wine-run.sh "$PWD/build/win64/wineprefix" "$tool" "$kind" "$kills" || failed=1
done
# The same with the file held open by another program without sharing
# deletion: every save writes it in place, keeping the whole new text beside.
for kind in "${kinds[@]}"; do
  bash cmake/wine-run.sh "$PWD/build/win64/wineprefix" "$tool" --in-place "$kind" "$kills" || failed=1
done
exit "$failed"
