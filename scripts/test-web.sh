#!/usr/bin/env bash
# Builds the browser program (scripts/build-web.sh) and tests it in real browsers, each engine in
# turn: Debian's Chromium and Firefox ESR, headless, driven through puppeteer-core, and
# WebKitGTK's MiniBrowser in a private Xvfb, driven through WebKitWebDriver with
# selenium-webdriver (both from npm, pinned by the lock file; neither downloads a browser),
# against the site served on 127.0.0.1. Exit status 1 if a test fails.
# Usage: scripts/test-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test web
scripts/build-web.sh >/dev/null
started=$SECONDS

# The tests know the slides by what the Linux build's decoder makes of them.
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target slide-fingerprints >/dev/null
runner=build/web/test-runner
mkdir -p "$runner"
cp tests/web/package.json tests/web/package-lock.json tests/web/*.mjs web/serve.mjs "$runner/"
build/release/tests/web/slide-fingerprints >"$runner/fingerprints.json"
(cd "$runner" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

# The page's server first, against bad requests and bad starts.
node --test-reporter=spec tests/web/serve-test.mjs "$PWD/web/serve.mjs"

. scripts/page-server.bash
start_page_server build/web/site
trap 'kill $page_server 2>/dev/null || true' EXIT
address=$page_address

# A screen large enough for the largest page the tests ask of WebKit (MiniBrowser has a window).
(cd "$runner" && xvfb-run -a -s "-screen 0 2560x2048x24 -noreset" \
  node --test-reporter=spec test-web.mjs "$address" "$OLDPWD/build/web/site" fingerprints.json)
echo "test-web: passed in $((SECONDS - started)) s"
