#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit and end-to-end tests (the
# latter in a real window under Xvfb, started by the tests themselves) in a Release build and
# again under AddressSanitizer + UndefinedBehaviorSanitizer with leak checking, then a minute
# of coverage-guided fuzzing of the handlers and cycle against the reference model.
# Every stage runs even when one before it failed; the last line names each stage with its
# result and time, and the exit status is 1 when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test fuzz || exit 1

results=()
failed=0
# stage NAME COMMAND...: runs COMMAND and records how it went.
stage() {
  local name=$1
  shift
  local started=$SECONDS
  local result=passed
  "$@" || { result=FAILED; failed=1; }
  local took=$((SECONDS - started))
  results+=("$name $result ($((took / 60))m$(printf '%02d' $((took % 60)))s)")
}

stage release cmake --workflow --preset ci
stage sanitize cmake --workflow --preset sanitize
stage fuzz scripts/fuzz.sh 60

summary=$(printf '%s, ' "${results[@]}")
echo "test.sh: ${summary%, }"
exit $failed
