#!/usr/bin/env bash
# Serves the browser program (built by scripts/build-web.sh when it is not there yet) on this
# machine only, and prints the address to open. Ctrl+C stops it.
# Usage: scripts/serve-web.sh [PORT]   (default 8000)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/web/site/index.html ] || scripts/build-web.sh >/dev/null
exec node web/serve.mjs build/web/site "${1:-8000}"
