#!/usr/bin/env bash
# Measures the program in each browser engine the tests use (bench/web_probe.mjs): navigation to
# slide 1, frames per second and the content process's CPU and memory at the start pace and the
# fastest pointer position; in Chromium, beside the same site served with max-age and a WebM of
# the slides made here with ffmpeg, the bytes and times of a first visit and a return at loopback
# speed and on a slow link, and a low-end phone; the download size.
# Usage: bench/run-web.sh [LOADS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
# Builds the site and prepares build/web/test-runner.
scripts/test-web.sh >/dev/null 2>&1 || { echo "run-web: the browser tests fail: run scripts/test-web.sh" >&2; exit 1; }
runner=build/web/test-runner
cp bench/web_probe.mjs "$runner/"
work=$(mktemp -d)
. scripts/page-server.bash
start_page_server build/web/site
trap 'kill $page_server 2>/dev/null || true; rm -rf "$work"' EXIT
address=$page_address
# The same slides as a WebM (VP9) at 10 frames a second: what a page might show instead.
scripts/install-deps.sh bench
mkdir "$work/video"
ffmpeg -loglevel error -framerate 10 -i slides/slide-%02d.jpg -c:v libvpx-vp9 -b:v 0 -crf 40 -row-mt 1 \
  -pix_fmt yuv420p "$work/video/slides.webm"

# WebKit's MiniBrowser needs an X display.
(cd "$runner" && xvfb-run -a -s "-screen 0 2560x2048x24 -noreset" \
  node web_probe.mjs "$address" "$OLDPWD/build/web/site" fingerprints.json "${1:-5}" "$work/video")
