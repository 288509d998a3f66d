#!/usr/bin/env bash
# Runs the end-to-end scripts in tests/e2e/ on one build (ORVANTA_BUILD,
# ORVANTA_WINE and ORVANTA_SHOTS choose it, see tests/e2e/common.sh).
# launch.sh first: it also sets up the scripts' fresh Wine prefix, on whose
# very first use the folder dialog's add script misses its message box.
set -euo pipefail
cd "$(dirname "$0")/.."
for name in launch tray terminal add; do
  bash "tests/e2e/$name.sh"
done
for script in tests/e2e/*.sh; do
  case "$(basename "$script" .sh)" in common | launch | tray | terminal | add) continue ;; esac
  bash "$script"
done
