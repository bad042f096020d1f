#!/usr/bin/env bash
# Builds the Debian package from a Release build of the viewer and checks it with lintian, which
# must report no error and no warning. Prints the package's path on the last line.
# Usage: scripts/build-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build package >&2
cmake --preset viewer >/dev/null
cmake --build build/viewer -j"$(nproc)" >&2
rm -f build/viewer/vexlo-kidney_*.deb
(cd build/viewer && cpack -G DEB >/dev/null)
deb=$(ls build/viewer/vexlo-kidney_*.deb)
# Information tags are shown but allowed; errors and warnings fail the build.
lintian --display-info --fail-on error,warning "$deb" >&2
echo "$deb"
