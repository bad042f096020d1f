#!/usr/bin/env bash
# Builds the benchmark preset and runs the benchmarks under a private Xvfb, then the launch
# probe, which runs the viewer, feh and the reference viewer side by side in one loop.
# Usage: bench/run-benchmarks.sh [ROUNDS]   (launch rounds, default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
# A screen large enough for the window at scale 2, which the benchmarks measure too.
xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" \
  build/bench/bench/vexlo-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
build/bench/bench/launch-probe build/bench/vexlo-kidney build/bench/bench/reference-viewer slides/slide-01.jpg "${1:-15}"
