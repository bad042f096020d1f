#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh) and tests it where it runs, under Wine
# in a fresh Wine prefix: the unit tests, --help and --version, and the end-to-end tests that
# make sense on Windows, with the Linux harness (xharness) against the .exe in a private Xvfb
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

version=$(sed -n '1s/^vexlo-kidney (\([0-9.]*\)).*/\1/p' CHANGELOG)
# Windows text output ends lines with CR LF.
[ "$(scripts/wine-run.sh "$exe" --version | tr -d '\r')" = "vexlo-kidney $version" ] ||
  { echo "test-windows: --version does not print 'vexlo-kidney $version'" >&2; exit 1; }
scripts/wine-run.sh "$exe" --help | grep -q '^Usage: vexlo-kidney' ||
  { echo "test-windows: --help prints no usage line" >&2; exit 1; }
echo "test-windows: --help and --version answer"
# Wine's desktop process, started by the runs above without a display, would stay for a few
# seconds and fail every window asked of it ("Couldn't create window"): end it, so that the
# programs below start a Wine of their own display.
scripts/wine-run.sh --stop

# The harness is the Linux build's.
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target e2e-tests >/dev/null
# Left out, as Linux or X11 matters: signals, X errors, D-Bus, screens, display depths, memory
# limits, forced window sizes, launch feedback, HiDPI, the dialog's keyboard without a window
# manager, and the command line without a display (a Windows program has no DISPLAY).
VEXLO_VIEWER_LAUNCHER="$PWD/scripts/wine-run.sh" VEXLO_VIEWER="$exe" VEXLO_E2E_WINDOW_MANAGER=1 \
  build/release/tests/e2e/e2e-tests --gtest_brief=1 \
  --gtest_filter='ViewerTest.OpensWith*:ViewerTest.DrawsTheSunkenBorder*:ViewerTest.LoopsForward*:ViewerTest.ClosingTheWindow*:ViewerInputTest.*:ViewerPlacement.*:-ViewerInputTest.ClickGivesTheKeyboardBackWithoutAWindowManager'
echo "test-windows: passed in $((SECONDS - started)) s"
