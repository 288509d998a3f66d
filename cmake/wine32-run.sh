#!/usr/bin/env bash
# CTest's emulator for the 32-bit build: wine-run.sh with the 32-bit Wine of
# scripts/install-wine32.sh.  wine32-run.sh PREFIX PROGRAM ARGS...
here=$(cd "$(dirname "$0")" && pwd)
export ORVANTA_WINE=$here/../scripts/wine32.sh
exec "$here/wine-run.sh" "$@"
