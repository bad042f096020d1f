#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh) and tests it where it runs, under Wine
# in a fresh Wine prefix: the unit tests, --help and --version, and the end-to-end suite (whose
# tests of Linux-only behaviour skip themselves), with the Linux harness (tests/harness) against the .exe in a private Xvfb
# with openbox as the window manager, as on a user's desktop. Exit status 1 if anything fails.
# Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test windows
exe=$(dirname "$(scripts/build-windows.sh | tail -1)")/vexlo-kidney.exe

WINEPREFIX=$(mktemp -d)
export WINEPREFIX
trap 'scripts/wine-run.sh --stop; rm -rf "$WINEPREFIX"' EXIT
started=$SECONDS
scripts/wine-run.sh cmd /c exit  # makes the prefix (wineboot) once, for every test below
echo "test-windows: Wine prefix ready in $((SECONDS - started)) s"

ctest --preset windows -j"$(nproc)"

# The harness, and the Linux program as the measure of what --version prints, are the Linux build's.
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target e2e-tests vexlo-kidney >/dev/null

# Windows text output ends lines with CR LF.
version=$(build/release/vexlo-kidney --version)
[ "$(scripts/wine-run.sh "$exe" --version | tr -d '\r')" = "$version" ] ||
  { echo "test-windows: --version does not print '$version'" >&2; exit 1; }
scripts/wine-run.sh "$exe" --help | grep -q '^Usage: vexlo-kidney' ||
  { echo "test-windows: --help prints no usage line" >&2; exit 1; }
echo "test-windows: --help and --version answer"
# Wine's desktop process, started by the runs above without a display, would stay for a few
# seconds and fail every window asked of it ("Couldn't create window"): end it, so that the
# programs below start a Wine of their own display.
scripts/wine-run.sh --stop

# The whole end-to-end suite, under openbox as on a user's desktop; the tests of what only a
# Linux program has skip themselves and say why.
VEXLO_VIEWER_LAUNCHER="$PWD/scripts/wine-run.sh" VEXLO_VIEWER="$exe" VEXLO_VIEWER_SYSTEM=windows \
  VEXLO_E2E_WINDOW_MANAGER=1 build/release/tests/e2e/e2e-tests --gtest_brief=1
echo "test-windows: passed in $((SECONDS - started)) s"
