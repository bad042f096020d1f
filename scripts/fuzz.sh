#!/usr/bin/env bash
# Builds the libFuzzer target with clang and fuzzes the handlers and cycle against the
# reference model for a bounded time. Usage: scripts/fuzz.sh [SECONDS]   (default 60)
# Fails whenever libFuzzer does: a difference from the model, a crash, a leak, an input that
# runs longer than the per-input limit or needs more memory than the memory limit. The finding
# is saved in build/fuzz/ and the line that replays it is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# One input is a few thousand events: it runs in milliseconds, so seconds mean a hang.
per_input_seconds=10
memory_limit_mib=2048
scripts/install-deps.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
corpus=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$corpus" "$log"' EXIT
cd build/fuzz
fuzzer=tests/fuzz/fuzz-session
shopt -s nullglob
# Every kind of finding libFuzzer writes.
findings() {
  local file
  for file in crash-* leak-* timeout-* oom-* slow-unit-*; do echo "$file"; done
}
mapfile -t earlier < <(findings)
rm -f ${earlier[@]+"${earlier[@]}"}

status=0
"$fuzzer" -max_total_time="$seconds" -timeout="$per_input_seconds" -rss_limit_mb="$memory_limit_mib" \
  -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
grep -E 'stat::number_of_executed_units|^Done|ERROR|^differential:|^SUMMARY' "$log" || true

mapfile -t found < <(findings)
if [ $status -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
  # The full report, then what to do with it.
  tail -n 60 "$log" >&2
  echo "fuzz: libFuzzer exited with status $status" >&2
  for finding in ${found[@]+"${found[@]}"}; do
    echo "fuzz: finding saved as build/fuzz/$finding; replay it with: build/fuzz/$fuzzer build/fuzz/$finding" >&2
  done
  exit 1
fi
echo "fuzz: no finding in $seconds s"
