#!/usr/bin/env bash
# The 32-bit release Orvanta.exe is the same bytes whoever builds it where:
# builds it here (build/win32) and in a clone of this commit in another
# folder, and compares the two. Edits to tracked files are carried into the
# clone (git stash create), so both builds are of the same sources; untracked
# files are not. Prints both SHA-256 sums; exits non-zero when they differ.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Orvanta -j2 >/dev/null

other=$(mktemp -d /tmp/orvanta-reproducible.XXXXXX)
trap 'rm -rf "$other"' EXIT
rev=$(git stash create)
rev=${rev:-HEAD}
# --shared reads this repository's objects, the stash commit among them.
git clone -q --shared --no-checkout "$ROOT" "$other/src"
git -C "$other/src" -c advice.detachedHead=false checkout -q "$rev"
(cd "$other/src" &&
  cmake --preset win32 >/dev/null &&
  cmake --build --preset win32 --target Orvanta -j2 >/dev/null)

here=build/win32/ui/Orvanta.exe
there=$other/src/build/win32/ui/Orvanta.exe
sha256sum "$here" "$there" | sed "s|$other/src|<clone>|"
if ! cmp "$here" "$there"; then
  cmp -s "$here.debug" "$there.debug" ||
    echo "reproducible: Orvanta.exe.debug differs too (its CRC is in the exe)" >&2
  echo "reproducible: FAILED: two builds of one commit differ" >&2
  exit 1
fi
echo "reproducible: the two builds are the same bytes"
