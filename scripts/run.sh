#!/usr/bin/env bash
# Installs what is missing, builds a Release of the viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset viewer >/dev/null
cmake --build --preset viewer -j"$(nproc)"
exec build/viewer/vexlo-kidney
