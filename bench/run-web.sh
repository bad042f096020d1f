#!/usr/bin/env bash
# Measures the program in each browser engine the tests use (bench/web_probe.mjs): navigation to
# slide 1, frames per second and the content process's CPU and memory at the start pace and the
# fastest pointer position, and the download size.
# Usage: bench/run-web.sh [LOADS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
# Builds the site and prepares build/web/test-runner.
scripts/test-web.sh >/dev/null 2>&1 || { echo "run-web: the browser tests fail: run scripts/test-web.sh" >&2; exit 1; }
runner=build/web/test-runner
cp bench/web_probe.mjs "$runner/"
address_file=$(mktemp)
node web/serve.mjs build/web/site 0 >"$address_file" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$address_file"' EXIT
for _ in $(seq 1 300); do [ -s "$address_file" ] && break; sleep 0.1; done
# WebKit's MiniBrowser needs an X display.
(cd "$runner" && xvfb-run -a -s "-screen 0 2560x2048x24 -noreset" \
  node web_probe.mjs "$(head -1 "$address_file")" "$OLDPWD/build/web/site" fingerprints.json "${1:-5}")
