#!/usr/bin/env bash
# The 32-bit release build's tests under 32-bit Wine (set up by
# scripts/install-wine32.sh, which scripts/install-deps.sh runs): that its
# Orvanta.exe builds the same bytes elsewhere (scripts/reproducible.sh) and
# packs into a release whose name is its version (scripts/release.sh), its
# catalogue, control and window tests, then the end-to-end scripts on the
# 32-bit Orvanta.exe, with screenshots in build/win32/e2e/screens/.
# scripts/test.sh runs it after the 64-bit tests; it also runs on its own
# (after scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

export ORVANTA_WINE=$ROOT/scripts/wine32.sh
"$ORVANTA_WINE" --version >/dev/null || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
# Each stage's heading says how long this script has run, for the log.
stage() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
stage "build win32"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

stage "reproducible win32 (Orvanta.exe built again in a clone elsewhere)"
bash scripts/reproducible.sh

stage "release win32 (the zip, its checksums, its version)"
# A committed tree (CI's fresh clone) packs as it would for players. A tree
# with uncommitted changes must be refused, and is then packed anyway under
# a "-modified" snapshot name, so the edits' zip is still checked.
if [[ -z $(git status --porcelain) ]]; then
  bash scripts/release.sh
elif bash scripts/release.sh >/dev/null 2>&1; then
  echo "test32: FAILED: scripts/release.sh packed a tree with uncommitted changes" >&2
  exit 1
else
  bash scripts/release.sh --uncommitted
fi

stage "test win32 (32-bit Wine under qemu)"
prefix=$ROOT/build/win32/wineprefix
source scripts/virtual-screen.sh
begin_wine_tests "$prefix"
bash scripts/windows-tests.sh win32 "$prefix"
# Faults in a 32-bit program must reach it as Windows raises them (a wrong
# trap number from qemu would make the program spin or die).
i686-w64-mingw32-gcc -O1 -Wall -Werror -o build/win32/wine32-faults.exe scripts/wine32-faults.c
WINEPREFIX=$prefix WINEDEBUG=-all timeout 120 "$ORVANTA_WINE" build/win32/wine32-faults.exe ||
  { echo "test32: FAILED: faults in 32-bit programs are misreported (scripts/qemu-trapno.c)" >&2; exit 1; }
WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true

stage "end to end, 32-bit (the 32-bit Orvanta.exe under 32-bit Wine)"
export ORVANTA_BUILD=$ROOT/build/win32
bash scripts/e2e.sh
