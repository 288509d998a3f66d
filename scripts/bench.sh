#!/usr/bin/env bash
# Builds bench_catalogue optimised and runs it on the host and under Wine.
# The presets build for testing (Debug; on the host with AddressSanitizer),
# which would time unoptimised code against Wine's optimised DLLs, so the
# benchmark gets Release builds of its own beside them. The Wine run uses the
# win64 build's prefix, as the tests do. Then Orvanta's start against a plain
# Win32 program with the same window (bench_start, on a virtual screen of its
# own, in the Release build's prefix). Then the size of the release
# program, the 32-bit Orvanta.exe users get; exits non-zero when it is over
# its limit.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build"
cmake --preset native -B build/bench-native -DCMAKE_BUILD_TYPE=Release -DORVANTA_SANITIZE=OFF >/dev/null
cmake --build build/bench-native --target bench_catalogue -j "$jobs" >/dev/null
cmake --preset win64 -B build/bench-win64 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-win64 --target bench_catalogue -j "$jobs" >/dev/null

echo "== host ($(uname -sm))"
build/bench-native/bench/bench_catalogue

echo "== Wine ($(/usr/lib/wine/wine64 --version 2>/dev/null || echo wine64), 64-bit Windows build)"
cmake/wine-run.sh "$PWD/build/win64/wineprefix" build/bench-win64/bench/bench_catalogue.exe

echo "== start-up under Wine: Orvanta against a plain Win32 program (64-bit Windows build)"
cmake --build build/bench-win64 --target Orvanta start_reference bench_start -j "$jobs" >/dev/null
(
  # A virtual screen of its own even where this shell has a display, and
  # the Release build's own prefix and server: both end with this subshell.
  unset DISPLAY
  source scripts/virtual-screen.sh
  begin_wine_tests "$PWD/build/bench-win64/wineprefix"
  cmake/wine-run.sh "$PWD/build/bench-win64/wineprefix" build/bench-win64/bench/bench_start.exe
)

echo "== size"
size_limit=700000
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Orvanta -j "$jobs" >/dev/null
exe=build/win32/ui/Orvanta.exe
bytes=$(stat -c %s "$exe")
rsrc=$(i686-w64-mingw32-size -A "$exe" | awk '$1 == ".rsrc" { print $2 }')
echo "Orvanta.exe (32-bit release): $bytes bytes (limit $size_limit), of which resources (.rsrc) $rsrc"
if [ "$bytes" -gt "$size_limit" ]; then
  echo "bench: FAILED: Orvanta.exe is $bytes bytes, over $size_limit" >&2
  exit 1
fi
