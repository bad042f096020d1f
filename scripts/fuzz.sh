#!/usr/bin/env bash
# Builds the libFuzzer target with clang and fuzzes the handlers and cycle against the
# reference model for a bounded time. Usage: scripts/fuzz.sh [SECONDS]   (default 60)
# A failing input is saved as build/fuzz/crash-*; replay it with build/fuzz/tests/fuzz/fuzz-session FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cd build/fuzz
rm -f crash-* leak-* timeout-*
tests/fuzz/fuzz-session -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | grep -E 'stat::number_of_executed_units|^Done|ERROR|^differential:' || true
# libFuzzer's exit status is lost in the pipe above; a crash file means it found something.
if ls crash-* >/dev/null 2>&1; then
  echo "fuzz: failing input saved as $(ls crash-* | head -1)" >&2
  exit 1
fi
