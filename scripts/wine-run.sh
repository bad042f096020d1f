#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own Wine prefix (build/wine, made on first
# use), quietly: no Wine debug output, no prompts to install Mono or Gecko (Debian has neither).
# Output and exit status are the program's. `--stop` ends the prefix's Wine server, if one runs,
# and every process in it (ending the server by PID would orphan Wine's service processes).
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGS...] | scripts/wine-run.sh --stop
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Both from the wine64 package; /usr/bin/wine and /usr/bin/wineserver come only with `wine`.
loader=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
export WINEPREFIX=${WINEPREFIX:-$root/build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ "${1:-}" = --stop ]; then
  "$server" -k 2>/dev/null || true  # fails only where no server runs: then nothing is left either
  exit 0
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Without a display, wineboot cannot show its progress window, and does not need to.
  DISPLAY= "$loader" wineboot --init >/dev/null 2>&1
  "$server" -w
fi
exec "$loader" "$@"
