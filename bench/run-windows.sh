#!/usr/bin/env bash
# Measures the Windows program under Wine beside the Linux program in one loop (launch to slide
# 1, Escape to exit, slides skipped on screen), and the size of the .exe and the zip.
# Usage: bench/run-windows.sh [ROUNDS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$(scripts/build-windows.sh | tail -1)
exe=$(dirname "$zip")/vexlo-kidney.exe
scripts/install-deps.sh build test bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target windows-probe vexlo-kidney
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
trap 'scripts/wine-run.sh --stop; rm -rf "$WINEPREFIX"' EXIT
scripts/wine-run.sh cmd /c exit  # the prefix is made once, outside the measured launches
build/bench/bench/windows-probe build/bench/vexlo-kidney "$PWD/scripts/wine-run.sh" "$exe" "${1:-5}"
printf '\n| file | bytes |\n|---|---|\n| vexlo-kidney.exe (stripped, in the zip) | %s |\n| %s | %s |\n' \
  "$(unzip -p "$zip" '*/vexlo-kidney.exe' | wc -c)" "$(basename "$zip")" "$(stat -c %s "$zip")"
