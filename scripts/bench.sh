#!/usr/bin/env bash
# Builds bench_catalogue optimised and runs it on the host and under Wine.
# The presets build for testing (Debug; on the host with AddressSanitizer),
# which would time unoptimised code against Wine's optimised DLLs, so the
# benchmark gets Release builds of its own beside them. The Wine run uses the
# win64 build's prefix, as the tests do.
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
