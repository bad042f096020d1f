#!/usr/bin/env bash
# Builds the benchmark preset and runs the benchmarks under a private Xvfb, then the launch
# probe. Usage: bench/run-benchmarks.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  build/bench/bench/vexlo-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
build/bench/bench/probe/launch-probe build/bench/vexlo-kidney 15
