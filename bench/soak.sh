#!/usr/bin/env bash
# Builds the benchmark preset and soaks the viewer with random input under Xvfb.
# Usage: bench/soak.sh [MINUTES]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target soak vexlo-kidney
build/bench/bench/soak build/bench/vexlo-kidney "${1:-10}"
