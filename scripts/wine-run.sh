#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own Wine prefix (build/wine, made on first
# use), quietly: no Wine debug output, no prompts to install Mono or Gecko (Debian has neither).
# Output and exit status are the program's. Usage: scripts/wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Without a display, wineboot cannot show its progress window, and does not need to.
  DISPLAY= /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  /usr/bin/wineserver -w
fi
exec /usr/lib/wine/wine64 "$@"
