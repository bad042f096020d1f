#!/usr/bin/env bash
# Measures the program in each browser engine the tests use (bench/web_probe.mjs): navigation to
# slide 1, frames per second and the content process's CPU and memory at the start pace and the
# fastest pointer position, the download size, and on a slow link how soon a slide shows and the
# program runs, beside the page as it was before it showed a slide while loading (commit
# 2618e38's page and server, with this program).
# Usage: bench/run-web.sh [LOADS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
# Builds the site and prepares build/web/test-runner.
scripts/test-web.sh >/dev/null 2>&1 || { echo "run-web: the browser tests fail: run scripts/test-web.sh" >&2; exit 1; }
runner=build/web/test-runner
cp bench/web_probe.mjs "$runner/"
work=$(mktemp -d)
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# serve FOLDER SERVER_SCRIPT: starts the server, prints its address.
serve() {
  node "$2" "$1" 0 >"$work/address" &
  servers+=($!)
  for _ in $(seq 1 300); do [ -s "$work/address" ] && break; sleep 0.1; done
  head -1 "$work/address"
  rm "$work/address"
}
address=$(serve build/web/site web/serve.mjs)
mkdir "$work/earlier"
for file in index.html page.js page.css; do git show "2618e38:web/$file" >"$work/earlier/$file"; done
git show 2618e38:web/serve.mjs >"$work/earlier-serve.mjs"
cp build/web/site/{vexlo-kidney.js,vexlo-kidney.wasm,icon.png} "$work/earlier/"
earlier_address=$(serve "$work/earlier" "$work/earlier-serve.mjs")

# WebKit's MiniBrowser needs an X display.
(cd "$runner" && xvfb-run -a -s "-screen 0 2560x2048x24 -noreset" \
  node web_probe.mjs "$address" "$OLDPWD/build/web/site" fingerprints.json "${1:-5}" "$earlier_address")
